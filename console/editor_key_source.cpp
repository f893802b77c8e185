#include "console/editor_key_source.h"

#include "console/console.h"
#include "console/error_location.h"

namespace console {

namespace {

// Operations of the line input named in the error location.
constexpr std::uint16_t reading_redirected_input = 0x0001;

constexpr std::uint8_t line_feed = 10;

}  // namespace

// The break check belongs to the wait, so the cursor is shown on the editing cell before
// it: a break found there writes its text after what the editor has shown so far.
PcKey KeyboardKeySource::wait_for_key(CursorShape shape) {
    console_.screen().show_reading_cursor(shape);
    cursor_shown_ = true;
    for (;;) {
        console_.check_break();
        if (const auto key = console_.keyboard().take_key()) {
            hide_cursor();
            return *key;
        }
        console_.wait_for_input();
    }
}

bool KeyboardKeySource::key_waiting() {
    return console_.keyboard().key_waiting();
}

// Back to the visibility the program has set: the cursor is shown only while waiting.
void KeyboardKeySource::hide_cursor() {
    if (cursor_shown_) {
        console_.screen().hide_reading_cursor();
        cursor_shown_ = false;
    }
}

PcKey RedirectedKeySource::wait_for_key(CursorShape) {
    for (;;) {
        console_.check_break();
        console_.before_waiting();
        const auto byte = streams_.read_input_byte();
        if (!byte) {
            raise_error(
                ErrorNumber::input_past_end_of_file,
                error_location::at(error_location::Group::line_input, reading_redirected_input));
        }
        if (*byte != line_feed) {
            return PcKey{.character = *byte, .code = 0};
        }
    }
}

}  // namespace console
