#pragma once

#include <cstdint>

#include "console/key_event.h"

namespace console {

// What a key does in the line editor.
enum class EditorKey : std::uint8_t {
    character,         // typed into the line
    enter,             // ends editing
    interrupt,         // Ctrl+C: cursor to the end, then the break ending
    backspace,         // delete before the cursor
    delete_character,  // delete under the cursor
    tab,               // blanks to the next tab stop
    erase_line,        // Esc, Ctrl+U
    erase_to_end,      // Ctrl+End, Ctrl+E
    left,
    right,
    home,
    end,
    word_left,
    word_right,
    toggle_insert,     // Ins, Ctrl+R
    mode_only,         // Ctrl+J, Ctrl+Enter: only insert mode goes off
    function_key_row,  // Ctrl+T
    ignored,           // F1 to F12
    refused,           // beeps
};

EditorKey classify_editor_key(PcKey key);

// Keys after which the editor is back in overwrite mode.
bool ends_insert_mode(EditorKey key);

}  // namespace console
