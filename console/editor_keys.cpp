/*
 * Maps a key to the editing action it stands for, in two steps that keep no state. An extended key
 * is judged by its code and any other by its character, and both tables can give the same action.
 * Whether insert mode ends is asked of the action, not the key, so Home and Ctrl+K cannot differ
 * in that.
 */
#include "console/editor_keys.h"

#include "console/pc_key_codes.h"

namespace console {

namespace {

EditorKey classify_extended(std::uint8_t code) {
    switch (code) {
        case pc_key::home:
            return EditorKey::home;
        case pc_key::left:
            return EditorKey::left;
        case pc_key::right:
            return EditorKey::right;
        case pc_key::end:
            return EditorKey::end;
        case pc_key::insert:
            return EditorKey::toggle_insert;
        case pc_key::del:
            return EditorKey::delete_character;
        case pc_key::ctrl_left:
            return EditorKey::word_left;
        case pc_key::ctrl_right:
            return EditorKey::word_right;
        case pc_key::ctrl_end:
            return EditorKey::erase_to_end;
        case pc_key::f11:
        case pc_key::f12:
            return EditorKey::ignored;
        default:
            // F1 to F10 are tested as one range of codes, which is why F11 and F12 have cases of
            // their own; an extended code that matches nothing is refused.
            return code >= pc_key::f1 && code <= pc_key::f10 ? EditorKey::ignored
                                                             : EditorKey::refused;
    }
}

EditorKey classify_character(std::uint8_t character) {
    switch (character) {
        case pc_key::enter:
            return EditorKey::enter;
        case pc_key::ctrl('C'):
            return EditorKey::interrupt;
        case pc_key::backspace:
            return EditorKey::backspace;
        case pc_key::tab:
            return EditorKey::tab;
        case pc_key::escape:
        case pc_key::ctrl('U'):
            return EditorKey::erase_line;
        case pc_key::ctrl('E'):
            return EditorKey::erase_to_end;
        case pc_key::ctrl_right_bracket:
            return EditorKey::left;
        case pc_key::ctrl_backslash:
            return EditorKey::right;
        case pc_key::ctrl('K'):
            return EditorKey::home;
        case pc_key::ctrl('N'):
            return EditorKey::end;
        case pc_key::ctrl('B'):
            return EditorKey::word_left;
        case pc_key::ctrl('F'):
            return EditorKey::word_right;
        case pc_key::ctrl('R'):
            return EditorKey::toggle_insert;
        // Redirected input never gets here, since its key source drops line feeds.
        case pc_key::ctrl('J'):
            return EditorKey::mode_only;
        case pc_key::ctrl('T'):
            return EditorKey::function_key_row;
        case pc_key::ctrl('G'):
        case pc_key::ctrl('L'):
        case pc_key::ctrl_caret:
        case pc_key::ctrl_underscore:
            return EditorKey::refused;
        // A control code without a case, such as Ctrl+A, also counts as a character to type.
        default:
            return EditorKey::character;
    }
}

}  // namespace

EditorKey classify_editor_key(PcKey key) {
    return is_extended(key) ? classify_extended(key.code) : classify_character(key.character);
}

// Typing, Tab, Backspace and Del leave the mode on, so inserting can go on after them.
// toggle_insert must stay out too, or switching insert mode on would end it at once.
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
