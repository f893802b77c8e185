#pragma once

// Scripts of keystrokes for the line entry and a runner that enters one line on a console
// of fake host ports.

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/pc_key_codes.h"
#include "support/cell_position.h"
#include "support/console_fixture.h"

namespace pc_key = console::pc_key;

namespace line_input_test {

using namespace support;

// The prompt of the first address entry: 41 characters, so the entry starts in column 42.
inline constexpr std::string_view prompt = " Adresse PIO-Karte im PC (Vorschlag 528):";
inline constexpr int entry_column = 42;
inline constexpr int viewport_top = 8;
inline constexpr int viewport_bottom = 20;

// The keys of the editor, as the keyboard delivers them.
namespace key {
inline const console::KeyEvent enter = press_enter();
inline const console::KeyEvent escape = press_escape();
inline const console::KeyEvent backspace = press_character(pc_key::backspace);
inline const console::KeyEvent tab = press_character(pc_key::tab);
inline const console::KeyEvent ctrl_c = press_character(pc_key::ctrl('C'));
inline const console::KeyEvent ctrl_j = press_character(pc_key::ctrl_enter);
inline const console::KeyEvent ctrl_t = press_character(pc_key::ctrl('T'));
inline const console::KeyEvent ctrl_g = press_character(pc_key::ctrl('G'));
inline const console::KeyEvent left = press_extended(pc_key::left);
inline const console::KeyEvent right = press_extended(pc_key::right);
inline const console::KeyEvent home = press_extended(pc_key::home);
inline const console::KeyEvent end = press_extended(pc_key::end);
inline const console::KeyEvent up = press_extended(pc_key::up);
inline const console::KeyEvent insert = press_extended(pc_key::insert);
inline const console::KeyEvent del = press_cursor_block(pc_key::del);
inline const console::KeyEvent ctrl_left = press_extended(pc_key::ctrl_left);
inline const console::KeyEvent ctrl_right = press_extended(pc_key::ctrl_right);
inline const console::KeyEvent ctrl_end = press_extended(pc_key::ctrl_end);
inline const console::KeyEvent f1 = press_extended(pc_key::function_key(1));
inline const console::KeyEvent f12 = press_extended(pc_key::function_key(12));
}  // namespace key

// A run of typed characters or one key.
struct Keys {
    Keys(std::string_view typed) : events(type(typed)) {}
    Keys(const char* typed) : Keys(std::string_view(typed)) {}
    Keys(const std::string& typed) : Keys(std::string_view(typed)) {}
    Keys(console::KeyEvent key) : events{key} {}
    std::vector<console::KeyEvent> events;
};

inline std::vector<console::KeyEvent> keystrokes(std::initializer_list<Keys> parts) {
    std::vector<console::KeyEvent> all;
    for (const Keys& part : parts) {
        all.insert(all.end(), part.events.begin(), part.events.end());
    }
    return all;
}

using Position = support::Position;

inline Position cursor_of(const console::Screen& screen) {
    return {screen.state().cursor_row, screen.state().cursor_column};
}

struct EntryResult {
    std::optional<std::string> text;  // nullopt: the entry did not return
    int status = -1;
    Position cursor_after;
    bool cursor_shown_after = true;
};

// One entry with the viewport 8-20 and the cursor first at `start`, as the address entry
// has it; the keys of the script arrive one per wait.
inline EntryResult run_entry(ConsoleFixture& host, Position start = {viewport_top, 1},
                             std::string_view entry_prompt = prompt) {
    EntryResult result;
    result.status = host.run([&] {
        host.console.set_text_viewport(viewport_top, viewport_bottom);
        host.console.locate(start.row, start.column);
        const console::Text text = host.console.input_line(entry_prompt);
        result.text = std::string(text.bytes());
        result.cursor_after = cursor_of(host.screen());
        result.cursor_shown_after = host.screen().cursor_display().shown;
    });
    return result;
}

// What the screen showed while the editor waited for a key.
struct Look {
    std::vector<std::string> rows;  // rows 1-25, trailing blanks removed
    console::CursorDisplay cursor;
};

// A script step that takes a look at the screen and delivers nothing.
inline Step look_into(ConsoleFixture& host, std::vector<Look>& looks) {
    return Action([&host, &looks](console::Keyboard&) {
        Look look;
        for (int row = 1; row <= console::screen_rows; ++row) {
            look.rows.push_back(host.row(row));
        }
        look.cursor = host.screen().cursor_display();
        looks.push_back(look);
    });
}

inline std::string after_prompt(std::string_view typed) {
    return std::string(prompt) + std::string(typed);
}

}  // namespace line_input_test
