/*
 * Feeds key events to the composer one by one and checks both results of take(): the code it gives
 * when Alt goes up, and whether it took the event for itself. The first test runs a table of event
 * sequences, each through a new composer, and compares the codes collected on the way. The second
 * follows one composer before, during and after a single hold of Alt, so its steps depend on their
 * order.
 */
#include "terminal/alt_keypad_composer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using console::KeyAction;
using Composer = terminal::AltKeypadComposer;
using Key = Composer::Key;

constexpr Composer::Event alt_down{Key::alt, KeyAction::press};
constexpr Composer::Event alt_repeat{Key::alt, KeyAction::repeat};
constexpr Composer::Event alt_up{Key::alt, KeyAction::release};
constexpr Composer::Event shift_down{Key::modifier, KeyAction::press};
constexpr Composer::Event other_down{Key::other, KeyAction::press};
constexpr Composer::Event other_up{Key::other, KeyAction::release};

// The digit is a number, not a character: digit(6) carries 6, not '6'.
constexpr Composer::Event digit(std::uint8_t d, KeyAction action = KeyAction::press) {
    return {Key::keypad_digit, action, d};
}

struct CompositionCase {
    std::string_view what;
    std::vector<Composer::Event> events;
    std::vector<std::uint8_t> typed;
};

TEST(AltKeypadComposer, AltUpTypesTheCodeModulo256AndZeroTypesNothing) {
    // The digits build a decimal number, and its remainder by 256 counts: 99999 is 390 * 256 + 159
    // and types 159, while 256 leaves 0 and types nothing. A repeat is one more digit, so 6 and
    // its repeat make 66.
    const std::vector<CompositionCase> cases = {
        {"65", {alt_down, digit(6), digit(5), alt_up}, {65}},
        {"a leading zero", {alt_down, digit(0), digit(6), digit(5), alt_up}, {65}},
        {"13, Enter's code", {alt_down, digit(1), digit(3), alt_up}, {13}},
        {"255", {alt_down, digit(2), digit(5), digit(5), alt_up}, {255}},
        {"321 is 65", {alt_down, digit(3), digit(2), digit(1), alt_up}, {65}},
        {"a long code",
         {alt_down, digit(9), digit(9), digit(9), digit(9), digit(9), alt_up},
         {159}},
        {"0", {alt_down, digit(0), alt_up}, {}},
        {"256 is 0", {alt_down, digit(2), digit(5), digit(6), alt_up}, {}},
        {"Alt alone", {alt_down, alt_up}, {}},
        {"Alt up never seen down", {digit(6), digit(5), alt_up}, {}},
        {"each code anew",
         {alt_down, digit(6), digit(5), alt_up, alt_down, digit(6), alt_up},
         {65, 6}},
        {"a held Alt repeats", {alt_down, digit(6), alt_repeat, digit(5), alt_up}, {65}},
        {"a held digit repeats", {alt_down, digit(6), digit(6, KeyAction::repeat), alt_up}, {66}},
        {"digits let go",
         {alt_down, digit(6), digit(6, KeyAction::release), digit(5), digit(5, KeyAction::release),
          alt_up},
         {65}},
        {"Shift between the digits", {alt_down, digit(6), shift_down, digit(5), alt_up}, {65}},
        {"another key drops the digits before it",
         {alt_down, digit(6), other_down, digit(5), alt_up},
         {5}},
        {"another key let go keeps them", {alt_down, digit(6), other_up, digit(5), alt_up}, {65}},
        {"another key last", {alt_down, digit(6), digit(5), other_down, alt_up}, {}},
    };
    for (const auto& c : cases) {
        Composer composer;
        std::vector<std::uint8_t> typed;
        for (const auto& event : c.events) {
            // Asked after every event, not just after Alt goes up, so a code given too early would
            // fail the case too.
            if (const auto code = composer.take(event).code) {
                typed.push_back(*code);
            }
        }
        EXPECT_EQ(typed, c.typed) << c.what;
    }
}

TEST(AltKeypadComposer, DigitsAreTakenOnlyWhileAltIsHeld) {
    Composer composer;
    EXPECT_FALSE(composer.take(digit(6)).taken) << "an ordinary keypad key";
    composer.take(alt_down);
    EXPECT_TRUE(composer.take(digit(6)).taken);
    EXPECT_TRUE(composer.take(digit(6, KeyAction::release)).taken);
    EXPECT_FALSE(composer.take(other_down).taken);
    // The other key has dropped the 6, so this release has no code to give.
    const Composer::Outcome up = composer.take(alt_up);
    EXPECT_FALSE(up.taken);
    EXPECT_FALSE(up.code);
    EXPECT_FALSE(composer.take(digit(5)).taken);
}

}  // namespace
