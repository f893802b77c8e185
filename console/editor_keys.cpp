#include "console/editor_keys.h"

namespace console {

namespace {

// Control characters the keyboard delivers for Ctrl with a letter or a sign.
namespace control {
constexpr std::uint8_t ctrl_b = 2;
constexpr std::uint8_t ctrl_c = 3;
constexpr std::uint8_t ctrl_e = 5;
constexpr std::uint8_t ctrl_f = 6;
constexpr std::uint8_t ctrl_g = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t ctrl_j = 10;
constexpr std::uint8_t ctrl_k = 11;
constexpr std::uint8_t ctrl_l = 12;
constexpr std::uint8_t enter = 13;
constexpr std::uint8_t ctrl_n = 14;
constexpr std::uint8_t ctrl_r = 18;
constexpr std::uint8_t ctrl_t = 20;
constexpr std::uint8_t ctrl_u = 21;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t ctrl_backslash = 28;
constexpr std::uint8_t ctrl_right_bracket = 29;
constexpr std::uint8_t ctrl_caret = 30;
constexpr std::uint8_t ctrl_underscore = 31;
}  // namespace control

// PC key codes of the extended keys the editor acts on.
namespace key_code {
constexpr std::uint8_t f1 = 59;
constexpr std::uint8_t f10 = 68;
constexpr std::uint8_t home = 71;
constexpr std::uint8_t left = 75;
constexpr std::uint8_t right = 77;
constexpr std::uint8_t end = 79;
constexpr std::uint8_t insert = 82;
constexpr std::uint8_t del = 83;
constexpr std::uint8_t ctrl_left = 115;
constexpr std::uint8_t ctrl_right = 116;
constexpr std::uint8_t ctrl_end = 117;
constexpr std::uint8_t f11 = 133;
constexpr std::uint8_t f12 = 134;
}  // namespace key_code

EditorKey classify_extended(std::uint8_t code) {
    switch (code) {
        case key_code::home:
            return EditorKey::home;
        case key_code::left:
            return EditorKey::left;
        case key_code::right:
            return EditorKey::right;
        case key_code::end:
            return EditorKey::end;
        case key_code::insert:
            return EditorKey::toggle_insert;
        case key_code::del:
            return EditorKey::delete_character;
        case key_code::ctrl_left:
            return EditorKey::word_left;
        case key_code::ctrl_right:
            return EditorKey::word_right;
        case key_code::ctrl_end:
            return EditorKey::erase_to_end;
        case key_code::f11:
        case key_code::f12:
            return EditorKey::ignored;
        default:
            return code >= key_code::f1 && code <= key_code::f10 ? EditorKey::ignored
                                                                 : EditorKey::refused;
    }
}

EditorKey classify_character(std::uint8_t character) {
    switch (character) {
        case control::enter:
            return EditorKey::enter;
        case control::ctrl_c:
            return EditorKey::interrupt;
        case control::backspace:
            return EditorKey::backspace;
        case control::tab:
            return EditorKey::tab;
        case control::escape:
        case control::ctrl_u:
            return EditorKey::erase_line;
        case control::ctrl_e:
            return EditorKey::erase_to_end;
        case control::ctrl_right_bracket:
            return EditorKey::left;
        case control::ctrl_backslash:
            return EditorKey::right;
        case control::ctrl_k:
            return EditorKey::home;
        case control::ctrl_n:
            return EditorKey::end;
        case control::ctrl_b:
            return EditorKey::word_left;
        case control::ctrl_f:
            return EditorKey::word_right;
        case control::ctrl_r:
            return EditorKey::toggle_insert;
        case control::ctrl_j:
            return EditorKey::mode_only;
        case control::ctrl_t:
            return EditorKey::function_key_row;
        case control::ctrl_g:
        case control::ctrl_l:
        case control::ctrl_caret:
        case control::ctrl_underscore:
            return EditorKey::refused;
        default:
            return EditorKey::character;
    }
}

}  // namespace

EditorKey classify_editor_key(PcKey key) {
    return is_extended(key) ? classify_extended(key.code) : classify_character(key.character);
}

bool ends_insert_mode(EditorKey key) {
    switch (key) {
        case EditorKey::erase_line:
        case EditorKey::erase_to_end:
        case EditorKey::left:
        case EditorKey::right:
        case EditorKey::home:
        case EditorKey::end:
        case EditorKey::word_left:
        case EditorKey::word_right:
        case EditorKey::mode_only:
            return true;
        default:
            return false;
    }
}

}  // namespace console
