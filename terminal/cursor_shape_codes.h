#pragma once

#include <string_view>

namespace terminal {

// How a terminal is told the shape of its cursor.
struct CursorShapeCodes {
    std::string_view overwrite;  // a thin underline
    std::string_view insert;     // a lower-half block, or the nearest the terminal has
    std::string_view normal;     // the terminal's own shape, for the end
};

// DECSCUSR: the PC cursor blinks; an underline in overwrite mode and, the nearest these
// terminals have to a lower-half block, a full block in insert mode.
inline constexpr CursorShapeCodes xterm_cursor_codes{"\x1b[3 q", "\x1b[1 q", "\x1b[0 q"};
// The Linux text console sizes its cursor like the PC's: underline, lower half, default.
inline constexpr CursorShapeCodes linux_console_cursor_codes{"\x1b[?2c", "\x1b[?4c", "\x1b[?0c"};

// The codes for the terminal type the environment names (TERM).
CursorShapeCodes cursor_codes_for_terminal_type(std::string_view term);

}  // namespace terminal
