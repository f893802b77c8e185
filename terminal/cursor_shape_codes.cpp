/*
 * Picks the cursor codes by terminal type: "linux" or a "linux-" name gets the console's, any
 * other xterm's.
 */
#include "terminal/cursor_shape_codes.h"

namespace terminal {

CursorShapeCodes cursor_codes_for_terminal_type(std::string_view term) {
    return term == "linux" || term.starts_with("linux-") ? linux_console_cursor_codes
                                                         : xterm_cursor_codes;
}

}  // namespace terminal
