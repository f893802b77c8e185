#pragma once

#include <string_view>

// Every escape sequence the program sends to a terminal, each once, by name. The screen
// renderer builds cursor moves and colours from `csi`; all else is used as it stands.
namespace terminal::escape_codes {

inline constexpr std::string_view csi = "\x1b[";  // control sequence introducer

// --- Updates.
// Synchronized output: the terminal shows an update whole, without tearing.
inline constexpr std::string_view update_begin = "\x1b[?2026h";
inline constexpr std::string_view update_end = "\x1b[?2026l";
inline constexpr std::string_view pen_reset = "\x1b[0m";  // plain colours, no blink
inline constexpr std::string_view cursor_home = "\x1b[H";
inline constexpr std::string_view clear_screen = "\x1b[2J";
inline constexpr std::string_view erase_line_end = "\x1b[K";  // from the cursor on
inline constexpr std::string_view erase_below = "\x1b[J";     // from the cursor to the end
inline constexpr std::string_view cursor_show = "\x1b[?25h";
inline constexpr std::string_view cursor_hide = "\x1b[?25l";
inline constexpr std::string_view bell = "\a";

// --- Set-up and restore. Autowrap is off while the program runs: a character in column 80
// must not move the terminal's cursor on.
inline constexpr std::string_view autowrap_off = "\x1b[?7l";
inline constexpr std::string_view autowrap_on = "\x1b[?7h";
// The start of the next line, for the shell's prompt after the program.
inline constexpr std::string_view next_line = "\r\n";

// --- The keyboard protocol that reports every key going down and up.
// Its flags query, then the primary device attributes query, which every terminal
// answers: an answer to the second without one to the first means the terminal has no
// enhancements.
inline constexpr std::string_view keyboard_protocol_query = "\x1b[?u\x1b[c";
// Disambiguate, event types, alternate keys, all keys as escapes, associated text.
inline constexpr std::string_view keyboard_enhancements_push = "\x1b[>31u";
inline constexpr std::string_view keyboard_enhancements_pop = "\x1b[<u";

// --- Cursor shapes (DECSCUSR): the PC cursor blinks; an underline in overwrite mode and,
// the nearest these terminals have to a lower-half block, a full block in insert mode.
inline constexpr std::string_view xterm_cursor_underline = "\x1b[3 q";
inline constexpr std::string_view xterm_cursor_block = "\x1b[1 q";
inline constexpr std::string_view xterm_cursor_normal = "\x1b[0 q";
// The Linux text console sizes its cursor like the PC's: underline, lower half, default.
inline constexpr std::string_view linux_cursor_underline = "\x1b[?2c";
inline constexpr std::string_view linux_cursor_lower_half = "\x1b[?4c";
inline constexpr std::string_view linux_cursor_normal = "\x1b[?0c";

}  // namespace terminal::escape_codes
