#include "console/printer_echo.h"

#include <string_view>

namespace console {

void PrinterEcho::echo_character(std::uint8_t character) {
    const char byte = static_cast<char>(character);
    printer_.print(std::string_view(&byte, 1));
}

void PrinterEcho::echo_line_end() {
    printer_.print("\r\n");
}

}  // namespace console
