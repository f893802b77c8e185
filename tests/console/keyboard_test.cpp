/*
 * Feeds single key events into a keyboard and checks what it records and what it puts in the
 * buffer. An event can set a request bit, deliver a key, do both, as Ctrl+PrtSc does, or do
 * neither. The outcome depends on state set beforehand: set_halted makes the keyboard discard keys
 * and use them to end the halt, and start_pause begins a pause that a key release leaves running.
 * Requests and keys are taken separately, and taking one removes it.
 */
#include "console/keyboard.h"
#include "console/pc_key_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_events.h"

namespace pc_key = console::pc_key;

namespace {

using console::Keyboard;
using console::KeyEvent;
using console::PcKey;
using console::PhysicalKey;
namespace request = console::request;
using namespace support;

// Adding Alt takes away the special meaning of a Ctrl combination, which the cases with Scroll
// Lock and Num Lock rely on.
constexpr console::Modifiers with_ctrl_alt{.shift = false, .ctrl = true, .alt = true};

struct SpecialKeyCase {
    std::string name;
    KeyEvent event;
    std::uint32_t recorded;  // request bits
    bool delivered;
};

// A special key acts on the press, including a repeated press, and not on the release. Ctrl+C
// records no request here; it is delivered like any other key.
TEST(Keyboard, RecognisesTheSpecialKeysWhenTheyGoDown) {
    const std::vector<SpecialKeyCase> cases = {
        {"Ctrl+Scroll Lock", ctrl_break(), request::break_pending, false},
        {"Ctrl+Pause", ctrl_pause(), request::break_pending, false},
        {"Ctrl+Num Lock", ctrl_num_lock(), request::halt, false},
        {"Ctrl+PrtSc", ctrl_print_screen(), request::echo, true},
        {"repeat of Ctrl+Scroll Lock", repeat(ctrl_break()), request::break_pending, false},
        {"Ctrl+Alt+Scroll Lock", press_alone(PhysicalKey::scroll_lock, with_ctrl_alt), 0, false},
        {"Ctrl+Alt+Num Lock", press_alone(PhysicalKey::num_lock, with_ctrl_alt), 0, false},
        {"Scroll Lock alone", press_alone(PhysicalKey::scroll_lock), 0, false},
        {"Num Lock alone", press_alone(PhysicalKey::num_lock), 0, false},
        {"release of Scroll Lock with Ctrl", release(PhysicalKey::scroll_lock, with_ctrl), 0,
         false},
        {"Ctrl+C is an ordinary key", press_character(pc_key::ctrl('C')), 0, true},
    };
    for (const auto& c : cases) {
        Keyboard keyboard;
        keyboard.key_event(c.event);
        // All three bits are checked in each case, so a request recorded by mistake fails as well
        // as a missing one.
        for (std::uint32_t bit : {request::echo, request::halt, request::break_pending}) {
            EXPECT_EQ(keyboard.recorded(bit), (c.recorded & bit) != 0) << c.name << " bit " << bit;
        }
        EXPECT_EQ(keyboard.key_waiting(), c.delivered) << c.name;
        if (c.delivered) {
            EXPECT_EQ(keyboard.take_key(), c.event.delivers) << c.name;
        }
    }
}

struct HaltedKeyCase {
    std::string name;
    KeyEvent event;
    bool ends_halt;
};

// Keys that only change a state, such as Shift, Caps Lock, Num Lock or Insert, leave the halt in
// place, and so does releasing Ctrl. The release of a letter does end it. Either way nothing
// reaches the buffer.
TEST(Keyboard, WhileHaltedDiscardsEveryKeyAndMostEndTheHalt) {
    const std::vector<HaltedKeyCase> cases = {
        {"Enter", press_enter(), true},
        {"release of a letter", release(PhysicalKey::other), true},
        {"an extended key", press_extended(pc_key::up), true},
        {"Ctrl+Break ends only the halt", ctrl_break(), true},
        {"Ctrl+PrtSc", ctrl_print_screen(), true},
        {"Pause", press_alone(PhysicalKey::pause), true},
        {"Shift", press_alone(PhysicalKey::shift), false},
        {"Ctrl", press_alone(PhysicalKey::ctrl), false},
        {"Alt", press_alone(PhysicalKey::alt), false},
        {"Caps Lock", press_alone(PhysicalKey::caps_lock), false},
        {"Num Lock", press_alone(PhysicalKey::num_lock), false},
        {"Ctrl+Num Lock", ctrl_num_lock(), false},
        {"Scroll Lock", press_alone(PhysicalKey::scroll_lock), false},
        {"Insert",
         KeyEvent{console::KeyAction::press, PhysicalKey::insert, {}, PcKey{0, pc_key::insert}},
         false},
        {"release of Ctrl", release(PhysicalKey::ctrl), false},
    };
    for (const auto& c : cases) {
        Keyboard keyboard;
        keyboard.set_halted(true);
        keyboard.key_event(c.event);
        // While halted, the halt bit means that the halt is to end; in a running program the same
        // bit asks for one to begin.
        EXPECT_EQ(keyboard.recorded(request::halt), c.ends_halt) << c.name;
        EXPECT_FALSE(keyboard.recorded(request::break_pending)) << c.name;
        EXPECT_FALSE(keyboard.recorded(request::echo)) << c.name;
        EXPECT_FALSE(keyboard.key_waiting()) << c.name;
    }
}

// A break signalled from outside the key events follows the same rule as Ctrl+Break: it is pending
// in a running program, but during a halt it only ends the halt.
TEST(Keyboard, SignalBreakCountsAsCtrlBreak) {
    Keyboard running;
    running.signal_break();
    EXPECT_TRUE(running.recorded(request::break_pending));

    Keyboard halted;
    halted.set_halted(true);
    halted.signal_break();
    EXPECT_FALSE(halted.recorded(request::break_pending));
    EXPECT_TRUE(halted.recorded(request::halt));
}

TEST(Keyboard, KeepsEveryTypedKeyInOrder) {
    Keyboard keyboard;
    std::string typed;
    // Forty keys, A to Z and then A to N, are all typed before the first is taken, so a buffer
    // that dropped or reordered keys would show.
    for (int i = 0; i < 40; ++i) {
        typed += static_cast<char>('A' + i % 26);
    }
    for (const auto& event : type(typed)) {
        keyboard.key_event(event);
    }
    std::string taken;
    while (auto key = keyboard.take_key()) {
        taken += static_cast<char>(key->character);
    }
    EXPECT_EQ(taken, typed);
}

// A repeat delivers the character again while a release delivers nothing, so three events leave
// exactly two keys.
TEST(Keyboard, ReleasesAndRepeatsOfOrdinaryKeys) {
    Keyboard keyboard;
    keyboard.key_event(press_character('a'));
    keyboard.key_event(repeat(press_character('a')));
    keyboard.key_event(release(PhysicalKey::other));
    EXPECT_EQ(keyboard.take_key(), (PcKey{'a', 0}));
    EXPECT_EQ(keyboard.take_key(), (PcKey{'a', 0}));
    EXPECT_FALSE(keyboard.take_key());
}

TEST(Keyboard, AltGoingUpAfterAKeypadCodeFillsTheBufferButEndsNoPause) {
    Keyboard keyboard;
    keyboard.start_pause();
    KeyEvent alt_up = release(PhysicalKey::alt);
    // This release carries a character, the one typed as a code on the keypad with Alt held down.
    // It must reach the buffer although releases otherwise deliver nothing.
    alt_up.delivers = PcKey{'A', 0};
    keyboard.key_event(alt_up);
    EXPECT_TRUE(keyboard.pausing()) << "releasing a key does not end a pause";
    EXPECT_EQ(keyboard.take_key(), (PcKey{'A', 0}));
}

// Taking a request clears its bit, so one key press cannot halt the program twice.
TEST(Keyboard, ARequestIsTakenOnce) {
    Keyboard keyboard;
    keyboard.key_event(ctrl_num_lock());
    EXPECT_TRUE(keyboard.anything_recorded());
    EXPECT_TRUE(keyboard.take_request(request::halt));
    EXPECT_FALSE(keyboard.take_request(request::halt));
    EXPECT_FALSE(keyboard.anything_recorded());
}

}  // namespace
