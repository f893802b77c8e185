/*
 * Checks which text poll_key hands to a program that polls for keys, and when a call without a key
 * sleeps instead of returning at once. Keys are either put straight into the keyboard, where the
 * next poll finds them, or scripted as events that the console takes while it waits. Hence
 * steps_left, waits and the clock show whether a call waited and for how long. The last test reads
 * redirected input in place of the keyboard.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/pc_key_codes.h"
#include "support/console_fixture.h"

namespace pc_key = console::pc_key;

namespace {

using console::KeyEvent;
using console::PcKey;
using console::Text;
using namespace support;

// Starts from an ordinary key press and replaces what it delivers, which allows pairs of character
// and code that the other helpers do not spell out.
KeyEvent delivering(PcKey key) {
    KeyEvent event = press_character(0);
    event.delivers = key;
    return event;
}

// Builds the text code by code, because a zero byte would end a string literal early.
Text bytes(std::initializer_list<int> codes) {
    std::string text;
    for (int code : codes) {
        text += static_cast<char>(code);
    }
    return Text(text);
}

struct KeyTextCase {
    std::string name;
    KeyEvent event;
    Text expected;
};

TEST(PollKey, GivesOneCharacterOrZeroAndTheKeyCode) {
    // The code, not the character, decides the form: 240 with code 80 comes out as a zero and 80,
    // while 224 with code 0 is the plain character 224.
    const std::vector<KeyTextCase> cases = {
        {"Enter", press_enter(), bytes({13})},
        {"Escape", press_escape(), bytes({27})},
        {"Ctrl+C", press_character(pc_key::ctrl('C')), bytes({3})},
        {"letter", press_character('z'), bytes({'z'})},
        {"Alt+keypad 255", press_character(255), bytes({255})},
        {"Up", press_extended(pc_key::up), bytes({0, 72})},
        {"F1", press_extended(pc_key::function_key(1)), bytes({0, 59})},
        {"F12", press_extended(pc_key::function_key(12)), bytes({0, 134})},
        {"Up of the cursor block", press_cursor_block(pc_key::up), bytes({0, 72})},
        {"240 with a code", delivering(PcKey{240, 80}), bytes({0, 80})},
        {"224 typed on the keypad", delivering(PcKey{224, 0}), bytes({224})},
        {"Ctrl+PrtSc", ctrl_print_screen(), bytes({0, 114})},
    };
    for (const auto& c : cases) {
        ConsoleFixture host;
        host.console.keyboard().key_event(c.event);
        EXPECT_EQ(host.console.poll_key(), c.expected) << c.name;
        // A two-byte key comes whole in one call, so nothing of it may be left for this one.
        EXPECT_EQ(host.console.poll_key(), Text()) << c.name;
    }
}

TEST(PollKey, GivesKeysTypedAheadOnePerCallInOrder) {
    ConsoleFixture host;
    for (const auto& event : type("abc")) {
        host.console.keyboard().key_event(event);
    }
    EXPECT_EQ(host.console.poll_key(), Text("a"));
    EXPECT_EQ(host.console.poll_key(), Text("b"));
    EXPECT_EQ(host.console.poll_key(), Text("c"));
    EXPECT_EQ(host.console.poll_key(), Text());
}

// A busy loop gets its empty text at once; only a loop that changes nothing sleeps until
// the next event, after showing the screen.
TEST(PollKey, AnIdleLoopWaitsForTheNextEventInsteadOfSpinning) {
    ConsoleFixture host;
    // The first empty poll returns at once, and so does the second, because printing in between
    // changed the screen.
    EXPECT_EQ(host.console.poll_key(), Text());
    host.console.print_text("busy", false);
    EXPECT_EQ(host.console.poll_key(), Text());
    EXPECT_EQ(host.events.waits(), 0U);

    std::string shown_while_waiting;
    host.events.add(
        Action([&](console::Keyboard&) { shown_while_waiting = host.presenter.row(1); }));
    // The action does not end the wait; the same call goes on to this key and returns it.
    host.events.add(press_enter());
    EXPECT_EQ(host.console.poll_key(), Text("\r"));
    EXPECT_EQ(shown_while_waiting, "busy");
    EXPECT_EQ(host.events.steps_left(), 0U);

    // After a key the next empty poll returns at once again.
    EXPECT_EQ(host.console.poll_key(), Text());
    EXPECT_EQ(host.events.steps_left(), 0U);
}

// The idle wait of a loop that has its own time (the hands-free stepping) ends at that time
// with the empty text; a key before it still comes at once.
TEST(PollKey, AnIdleWaitWithATimeEndsThere) {
    using namespace std::chrono_literals;
    // The step is used in parts: the polls below stop at 1.5 and 2 seconds, and the key comes once
    // all 10 have passed.
    ConsoleFixture host{Elapse{10s}};
    EXPECT_EQ(host.console.poll_key(), Text());
    EXPECT_EQ(host.console.poll_key(1500ms), Text());
    EXPECT_EQ(host.console.now(), console::Instant(1500ms));
    // The argument is a point in time, not a length: this wait ends at 2 seconds, not at 3.5.
    EXPECT_EQ(host.console.poll_key(2s), Text());
    EXPECT_EQ(host.console.now(), console::Instant(2s));
    host.events.add(press_enter());
    EXPECT_EQ(host.console.poll_key(20s), Text("\r"));
    EXPECT_EQ(host.console.now(), console::Instant(10s));
}

TEST(PollKey, AnIdleWaitEndedByAnEventWithoutAKeyGivesTheEmptyText) {
    ConsoleFixture host{press_alone(console::PhysicalKey::shift)};
    // This call returns without waiting; the next one waits and takes the Shift press.
    EXPECT_EQ(host.console.poll_key(), Text());
    EXPECT_EQ(host.console.poll_key(), Text());
    EXPECT_EQ(host.events.steps_left(), 0U);
}

TEST(PollKey, ReadsRedirectedStandardInputByteByByteAndEndsAtItsEnd) {
    ConsoleFixture host;
    // The explicit length keeps the zero byte, which would otherwise end the string.
    host.streams.redirect_input(std::string("a\r\0", 3));
    std::vector<Text> keys;
    // The loop has no exit of its own: the poll at the end of the input ends the program and so
    // makes run return.
    const int status = host.run([&] {
        for (;;) {
            keys.push_back(host.console.poll_key());
        }
    });
    EXPECT_EQ(status, console::exit_status::done);
    EXPECT_EQ(keys, (std::vector<Text>{bytes({'a'}), bytes({13}), bytes({0})}));
    EXPECT_EQ(host.streams.output, "");
    EXPECT_EQ(host.row(1), "");
    // Stops the test here when there is no cursor, since the next line dereferences it.
    ASSERT_TRUE(host.presenter.cursor);
    EXPECT_TRUE(host.presenter.cursor->shown);
}

}  // namespace
