#include "console/line_editor.h"

#include "console/console.h"
#include "console/error_location.h"

namespace console {

namespace {

constexpr std::uint8_t line_feed = 10;

CursorShape cursor_shape(EntryMode mode) {
    return mode == EntryMode::insert ? CursorShape::lower_half : CursorShape::underline;
}

StandardStreams* redirected_input(Console& console) {
    StandardStreams* streams = console.streams();
    return streams != nullptr && !streams->input_is_console() ? streams : nullptr;
}

// Nothing is shown while editing when both standard streams are redirected.
bool shows_the_entry(Console& console) {
    StandardStreams* streams = console.streams();
    return streams == nullptr || streams->input_is_console() || streams->output_is_console();
}

}  // namespace

LineEditor::LineEditor(Console& console)
    : console_(console), redirected_input_(redirected_input(console)) {
    if (shows_the_entry(console)) {
        display_.emplace(console.screen());
    }
}

std::string LineEditor::run() {
    // A prompt that ends in column 80 leaves the cursor on the next row before any key.
    redraw();
    for (;;) {
        const PcKey key = next_key();
        const EditorKey what = classify_editor_key(key);
        if (what == EditorKey::character) {
            type_pending_group(key);
        } else if (what == EditorKey::enter) {
            if (display_) {
                display_->run_to_end_and_back();
            }
            return std::string(line_.text());
        } else {
            carry_out(what);
        }
    }
}

PcKey LineEditor::next_key() {
    if (held_key_) {
        const PcKey key = *held_key_;
        held_key_.reset();
        return key;
    }
    return wait_for_key(cursor_shape(line_.mode()));
}

PcKey LineEditor::wait_for_key(CursorShape shape) {
    return redirected_input_ != nullptr ? wait_for_redirected_key() : wait_for_keyboard_key(shape);
}

// The break check belongs to the wait, so the cursor is shown on the editing cell before
// it: a break found there writes its text after what the editor has shown so far. An
// ending leaves the cursor to the common ending, so nothing here hides it on the way out.
PcKey LineEditor::wait_for_keyboard_key(CursorShape shape) {
    Screen& screen = console_.screen();
    screen.show_reading_cursor(shape);
    for (;;) {
        console_.check_break();
        if (const auto key = console_.keyboard().take_key()) {
            // Back to the visibility the program has set: shown only while waiting.
            screen.hide_reading_cursor();
            return *key;
        }
        console_.wait_for_input();
    }
}

// One byte per key: a line feed is skipped, and the end of the input is the run-time
// error "Input past end of file".
PcKey LineEditor::wait_for_redirected_key() {
    for (;;) {
        console_.check_break();
        console_.before_waiting();
        const InputByte input = redirected_input_->read_input_byte();
        if (input.kind == InputByte::Kind::end) {
            raise_error(
                ErrorNumber::input_past_end_of_file,
                error_location::at(error_location::LineInputOperation::reading_redirected_input));
        }
        if (input.kind == InputByte::Kind::byte && input.value != line_feed) {
            return PcKey{.character = input.value, .code = 0};
        }
    }
}

bool LineEditor::key_waiting() {
    return redirected_input_ == nullptr && console_.keyboard().key_waiting();
}

// Keys that arrive faster than the line is drawn go in as one group, refused whole when
// the line cannot take them all; an editing key among them ends the group first.
void LineEditor::type_pending_group(PcKey first) {
    std::string group(1, static_cast<char>(first.character));
    while (group.size() < pending_group_limit && key_waiting()) {
        const PcKey key = wait_for_key(cursor_shape(line_.mode()));
        if (classify_editor_key(key) != EditorKey::character) {
            held_key_ = key;
            break;
        }
        group.push_back(static_cast<char>(key.character));
    }
    if (!line_.type(group)) {
        refuse();
    }
    redraw();
}

void LineEditor::carry_out(EditorKey key) {
    bool taken = true;
    switch (key) {
        case EditorKey::interrupt:
            interrupt();
        case EditorKey::backspace:
            line_.delete_before_cursor();
            break;
        case EditorKey::delete_character:
            line_.delete_at_cursor();
            break;
        case EditorKey::tab:
            taken = line_.type_tab();
            break;
        case EditorKey::erase_line:
            line_.erase();
            break;
        case EditorKey::erase_to_end:
            line_.erase_to_end();
            break;
        case EditorKey::left:
            line_.move_left();
            break;
        case EditorKey::right:
            taken = line_.move_right_or_type_blank();
            break;
        case EditorKey::home:
            line_.move_home();
            break;
        case EditorKey::end:
            line_.move_end();
            break;
        case EditorKey::word_left:
            line_.move_word_left();
            break;
        case EditorKey::word_right:
            line_.move_word_right();
            break;
        case EditorKey::toggle_insert:
            line_.toggle_mode();
            break;
        case EditorKey::function_key_row: {
            // The row stays as it is when the entry ends: the program's next screen
            // clears the screen, and clear_screen draws the row again on row 25.
            Screen& screen = console_.screen();
            screen.set_function_key_row(!screen.function_key_row());
            break;
        }
        case EditorKey::refused:
            taken = false;
            break;
        case EditorKey::mode_only:
        case EditorKey::ignored:
        case EditorKey::character:
        case EditorKey::enter:
            break;
    }
    if (!taken) {
        refuse();
    }
    if (ends_insert_mode(key)) {
        line_.set_overwrite();
    }
    redraw();
}

// Ctrl+C: the cursor goes to the end of the line and is shown there, where the break
// ending writes its text.
void LineEditor::interrupt() {
    line_.move_end();
    redraw();
    console_.screen().show_reading_cursor(cursor_shape(line_.mode()));
    console_.break_ending();
}

void LineEditor::redraw() {
    if (display_) {
        display_->show(line_.text(), line_.cursor());
    }
}

void LineEditor::refuse() {
    console_.beep();
}

}  // namespace console
