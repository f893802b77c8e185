// The line entry: prompt, line editor, one text item, "Redo from start".

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/line_items.h"

namespace console {

namespace {

constexpr std::string_view redo_message = "Redo from start";

// The writing rule, character by character, without the fit rule: a text that does not
// fit on the rest of the row wraps onto the next. The printer echo gets it too.
void write_echoed(Screen& screen, std::string_view text) {
    for (const char c : text) {
        const auto character = static_cast<std::uint8_t>(c);
        screen.write_character(character);
        if (EchoSink* echo = screen.echo()) {
            echo->echo_character(character);
        }
    }
}

void new_line_echoed(Screen& screen) {
    screen.new_line();
    if (EchoSink* echo = screen.echo()) {
        echo->echo_line_end();
    }
}

// What the operator typed reaches the printer only once it is entered, not while it is
// being edited. The echo may be switched off while the printer is waited for.
void echo_entered_line(Screen& screen, std::string_view line) {
    for (const char c : line) {
        if (EchoSink* echo = screen.echo()) {
            echo->echo_character(static_cast<std::uint8_t>(c));
        }
    }
}

}  // namespace

Text Console::input_line(std::string_view prompt) {
    check_break();
    Screen& screen = screen_;
    for (;;) {
        write_echoed(screen, prompt);
        const std::string line = LineEditor(*this).run();
        echo_entered_line(screen, line);
        new_line_echoed(screen);
        if (const auto item = single_line_item(line)) {
            return Text(*item);
        }
        // The line end of the entry has moved to a fresh row already, so one row stays
        // untouched between the rejected entry and the message.
        new_line_echoed(screen);
        write_echoed(screen, redo_message);
        new_line_echoed(screen);
    }
}

}  // namespace console
