#include "console/printer_echo.h"

namespace console {

void PrinterEcho::echo_character(std::uint8_t character) {
    const char byte = static_cast<char>(character);
    send(std::string_view(&byte, 1));
}

void PrinterEcho::echo_line_end() {
    send("\r\n");
}

// While the printer is not ready the program still answers Ctrl+Break, a halt and the
// other special keys: the printer's wait gives way to the break check between its polls.
void PrinterEcho::send(std::string_view bytes) {
    for (;;) {
        bytes.remove_prefix(printer_.print(bytes));
        if (bytes.empty() || !give_way_()) {
            return;
        }
    }
}

}  // namespace console
