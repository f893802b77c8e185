#include "host/terminal/terminal_environment.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace host {

terminal::TerminalCharset charset_of_environment_locale() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        return terminal::TerminalCharset::ascii;
    }
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf8" ? terminal::TerminalCharset::utf8
                                                   : terminal::TerminalCharset::ascii;
}

terminal::CursorShapeCodes cursor_codes_of_environment() {
    const char* term = std::getenv("TERM");
    return terminal::cursor_codes_for_terminal_type(term != nullptr ? term : "");
}

}  // namespace host
