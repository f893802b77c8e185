#pragma once

#include <string_view>

#include "terminal/escape_codes.h"

namespace terminal {

// How a terminal is told the shape of its cursor.
struct CursorShapeCodes {
    std::string_view overwrite;  // a thin underline
    std::string_view insert;     // a lower-half block, or the nearest the terminal has
    std::string_view normal;     // the terminal's own shape, for the end
};

inline constexpr CursorShapeCodes xterm_cursor_codes{escape_codes::xterm_cursor_underline,
                                                     escape_codes::xterm_cursor_block,
                                                     escape_codes::xterm_cursor_normal};
inline constexpr CursorShapeCodes linux_console_cursor_codes{escape_codes::linux_cursor_underline,
                                                             escape_codes::linux_cursor_lower_half,
                                                             escape_codes::linux_cursor_normal};

// The codes for the terminal type the environment names (TERM).
CursorShapeCodes cursor_codes_for_terminal_type(std::string_view term);

}  // namespace terminal
