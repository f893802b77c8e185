#pragma once

#include <cstdint>

// The codes of the PC keyboard services: a key that delivers a character gives its code,
// an extended key gives 0 (224 for the separate cursor block) and one of the key codes
// below. The key decoder maps terminal input onto them, the line editor and the test loop
// act on them.
namespace console::pc_key {

// --- Characters: what Ctrl and a few named keys deliver.

// Ctrl+A ... Ctrl+Z deliver 1 ... 26.
constexpr std::uint8_t ctrl(char letter) {
    return static_cast<std::uint8_t>(letter - 'A' + 1);
}

inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t ctrl_enter = 10;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;  // also Ctrl+[
inline constexpr std::uint8_t ctrl_backslash = 28;
inline constexpr std::uint8_t ctrl_right_bracket = 29;
inline constexpr std::uint8_t ctrl_caret = 30;       // Ctrl+6
inline constexpr std::uint8_t ctrl_underscore = 31;  // Ctrl+-
inline constexpr std::uint8_t space = 32;
inline constexpr std::uint8_t ctrl_backspace = 127;

// --- Extended keys: the key code after the 0.

inline constexpr std::uint8_t alt_escape = 1;
inline constexpr std::uint8_t ctrl_two = 3;  // Ctrl+2 (Ctrl+@), the key of the character 0
inline constexpr std::uint8_t alt_backspace = 14;
inline constexpr std::uint8_t shift_tab = 15;
inline constexpr std::uint8_t alt_enter = 28;
inline constexpr std::uint8_t alt_backslash = 43;

// Alt with the letter rows of the main block: their scan codes.
inline constexpr std::uint8_t alt_top_row = 16;     // Alt+Q W E R T Y U I O P [ ]
inline constexpr std::uint8_t alt_middle_row = 30;  // Alt+A S D F G H J K L ; ' `
inline constexpr std::uint8_t alt_bottom_row = 44;  // Alt+Z X C V B N M , . /
inline constexpr std::uint8_t alt_digit_row = 120;  // Alt+1 ... 9, 0, -, =

// F1 ... F10 and F11, F12, alone and with Shift, Ctrl and Alt.
inline constexpr std::uint8_t f1 = 59;
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
inline constexpr std::uint8_t shift_f1 = 84;
inline constexpr std::uint8_t shift_f11 = 135;
inline constexpr std::uint8_t ctrl_f1 = 94;
inline constexpr std::uint8_t ctrl_f11 = 137;
inline constexpr std::uint8_t alt_f1 = 104;
inline constexpr std::uint8_t alt_f11 = 139;

// Function key n (1 ... 12) with the codes of one of the four rows above.
constexpr std::uint8_t function_key_of_row(int n, std::uint8_t first_ten, std::uint8_t last_two) {
    return static_cast<std::uint8_t>(n <= 10 ? first_ten + n - 1 : last_two + n - 11);
}
constexpr std::uint8_t function_key(int n) {
    return function_key_of_row(n, f1, f11);
}
constexpr std::uint8_t shift_function_key(int n) {
    return function_key_of_row(n, shift_f1, shift_f11);
}
constexpr std::uint8_t ctrl_function_key(int n) {
    return function_key_of_row(n, ctrl_f1, ctrl_f11);
}
constexpr std::uint8_t alt_function_key(int n) {
    return function_key_of_row(n, alt_f1, alt_f11);
}

// Alt with a key of the main block's rows: the row's first code plus the key's place in it.
constexpr std::uint8_t alt_row_key(std::uint8_t row, int place) {
    return static_cast<std::uint8_t>(row + place);
}

inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;

inline constexpr std::uint8_t ctrl_print_screen = 114;
inline constexpr std::uint8_t ctrl_left = 115;
inline constexpr std::uint8_t ctrl_right = 116;
inline constexpr std::uint8_t ctrl_end = 117;
inline constexpr std::uint8_t ctrl_page_down = 118;
inline constexpr std::uint8_t ctrl_home = 119;
inline constexpr std::uint8_t ctrl_page_up = 132;
inline constexpr std::uint8_t ctrl_up = 141;
inline constexpr std::uint8_t ctrl_down = 145;
inline constexpr std::uint8_t ctrl_insert = 146;
inline constexpr std::uint8_t ctrl_delete = 147;
inline constexpr std::uint8_t ctrl_tab = 148;

inline constexpr std::uint8_t alt_home = 151;
inline constexpr std::uint8_t alt_up = 152;
inline constexpr std::uint8_t alt_page_up = 153;
inline constexpr std::uint8_t alt_left = 155;
inline constexpr std::uint8_t alt_right = 157;
inline constexpr std::uint8_t alt_end = 159;
inline constexpr std::uint8_t alt_down = 160;
inline constexpr std::uint8_t alt_page_down = 161;
inline constexpr std::uint8_t alt_insert = 162;
inline constexpr std::uint8_t alt_delete = 163;
inline constexpr std::uint8_t alt_tab = 165;

}  // namespace console::pc_key
