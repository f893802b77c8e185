#include "host/terminal/terminal_environment.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

// Last: it defines a macro for each capability name.
#include <term.h>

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

// The terminal erases in the colours in force where the terminal database gives its type
// the back-colour-erase flag (bce): xterm, the Linux text console and most desktop
// terminals have it. Where the type is unknown, there is no database, or the flag is
// missing (tmux and screen by their own entries), blank cells are written as spaces, which
// looks the same on every terminal.
terminal::TerminalErase erase_of_environment() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        return terminal::TerminalErase::default_colours;
    }
    int status = 0;
    // No descriptor: only the database entry is wanted, not the terminal's size.
    if (setupterm(term, -1, &status) != 0) {  // 0: the library's OK
        return terminal::TerminalErase::default_colours;
    }
    std::string capability = "bce";  // the library's interface takes a mutable name
    const bool back_colour_erase = tigetflag(capability.data()) > 0;
    del_curterm(cur_term);
    return back_colour_erase ? terminal::TerminalErase::current_colours
                             : terminal::TerminalErase::default_colours;
}

bool multiplexer_of_environment() {
    const char* term = std::getenv("TERM");
    const std::string_view type = term != nullptr ? term : "";
    return type.starts_with("tmux") || type.starts_with("screen") ||
           std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr;
}

}  // namespace host
