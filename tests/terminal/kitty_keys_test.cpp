/*
 * Feeds terminal byte sequences to a key decoder and compares the key events, flag reports and
 * other replies that come out. Most tests give expect_cases a table of bytes and expected events.
 * Two others keep a decoder of their own, because their result depends on what earlier reports
 * left behind. In the reports the modifier field is 1 plus a sum of bits (Shift 1, Alt 2, Ctrl 4,
 * Super 8, Caps Lock 64, Num Lock 128), and a number after its colon gives the event: 1 down, 2
 * repeat, 3 release.
 */
#include <gtest/gtest.h>

#include "console/pc_key_codes.h"
#include "key_decoder_support.h"
#include "terminal/key_decoder.h"

namespace pc_key = console::pc_key;

namespace {

using namespace key_decoder_test;

// A release that types nothing. The one release that does carry a code, that of Alt after keypad
// digits, is therefore built by hand in alt_up_typing.
KeyEvent released(PhysicalKey key, Modifiers modifiers = kNone) {
    return silent(key, modifiers, KeyAction::release);
}

// The first field is the unshifted key, optionally followed by :shifted and :base-layout codes. A
// shifted letter can be worked out from the key alone (97 with Shift gives A), but a shifted digit
// depends on the layout, so 49 with Shift types nothing unless the report names the 33 of the
// exclamation mark.
TEST(KittyKeys, CharacterKeys) {
    // Caps Lock turns the case round without appearing among the event's modifiers: 65 is 1+64 and
    // gives A, 66 is 1+64+1 and gives a with Shift. The last code, 1114112, is 0x110000, one past
    // the end of Unicode, and gives no event at all, whereas a valid letter without a code still
    // gives a silent one.
    expect_cases({
        {"\x1b[97u", {character('a')}},
        {"\x1b[97;2u", {character('A', kShift)}},
        {"\x1b[97:65;2u", {character('A', kShift)}},
        {"\x1b[97;65u", {character('A')}},          // Caps Lock
        {"\x1b[97;66u", {character('a', kShift)}},  // Caps Lock and Shift
        {"\x1b[49:33;2u", {character('!', kShift)}},
        {"\x1b[49;2u", {silent(PhysicalKey::other, kShift)}},  // shifted key not reported
        {"\x1b[252;2u", {character(0x9A, kShift)}},            // ü with Shift
        {"\x1b[1089::99u", {silent(PhysicalKey::other)}},      // a letter without a code
        {"\x1b[97;1:2u", {repeated(character('a'))}},
        {"\x1b[97;1:3u", {released(PhysicalKey::other)}},
        {"\x1b[97;1:4u", {}},  // no such event type
        {"\x1b[0u", {}},
        {"\x1b[5u", {}},
        {"\x1b[1114112u", {}},
    });
}

// The third field holds the text the key typed, and it wins over the key code: key 113 with text
// 64 arrives as the at sign. Text of several characters becomes one event for each, so 72:105
// gives H and then i. An empty modifier field, as in 113;;64, means no modifiers. A release types
// nothing even when text comes with it.
TEST(KittyKeys, AssociatedTextIsWhatArrives) {
    expect_cases({
        {"\x1b[97;2;65u", {character('A', kShift)}},
        {"\x1b[252;2;220u", {character(0x9A, kShift)}},
        {"\x1b[113;;64u", {character('@')}},                // typed with AltGr
        {"\x1b[101;;8364u", {silent(PhysicalKey::other)}},  // € has no code
        {"\x1b[0;;72:105u", {character('H'), character('i')}},
        {"\x1b[97;1:3;97u", {released(PhysicalKey::other)}},
    });
}

// With Ctrl or Alt the code comes from the key and not from a typed character. For 1089::99 the
// third subfield names the key's place on the base layout, so Ctrl+C works on a Cyrillic layout
// too. With both modifiers (7 is 1+2+4) the Alt code is delivered, while the event still reports
// Ctrl and Alt.
TEST(KittyKeys, CtrlAndAltGiveThePcCodesOfTheKey) {
    // Alt codes go by the key's place in its row, counted from 0: 97 is place 0 of the middle row,
    // 49 place 0 of the digit row and 61 place 11. In the form that begins with 27 and ends in a
    // tilde the modifiers come before the character, and the character may already be shifted:
    // 27;6;65 gives the same code as 97;6.
    expect_cases({
        {"\x1b[97;5u", {character(pc_key::ctrl('A'), kCtrl)}},
        {"\x1b[97;6u", {character(pc_key::ctrl('A'), kCtrlShift)}},
        {"\x1b[99;5u", {character(pc_key::ctrl('C'), kCtrl)}},
        {"\x1b[1089::99;5u",
         {character(pc_key::ctrl('C'), kCtrl)}},  // the key of c on another layout
        {"\x1b[91;5u", {character(pc_key::escape, kCtrl)}},
        {"\x1b[92;5u", {character(pc_key::ctrl_backslash, kCtrl)}},
        {"\x1b[93;5u", {character(pc_key::ctrl_right_bracket, kCtrl)}},
        {"\x1b[54;5u", {character(pc_key::ctrl_caret, kCtrl)}},
        {"\x1b[45;5u", {character(pc_key::ctrl_underscore, kCtrl)}},
        {"\x1b[50;5u", {extended(pc_key::ctrl_two, kCtrl)}},
        {"\x1b[32;5u", {character(' ', kCtrl)}},
        {"\x1b[49;5u", {silent(PhysicalKey::other, kCtrl)}},
        {"\x1b[97;3u", {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0), kAlt)}},
        {"\x1b[97;4u",
         {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0), {true, false, true})}},
        {"\x1b[49;3u", {extended(pc_key::alt_row_key(pc_key::alt_digit_row, 0), kAlt)}},
        {"\x1b[61;3u", {extended(pc_key::alt_row_key(pc_key::alt_digit_row, 11), kAlt)}},
        {"\x1b[96;3u", {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 11), kAlt)}},
        {"\x1b[97;7u", {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0), kCtrlAlt)}},
        {"\x1b[228;3u", {silent(PhysicalKey::other, kAlt)}},
        // Terminals that tell modified keys apart without the protocol.
        {"\x1b[27;5;97~", {character(pc_key::ctrl('A'), kCtrl)}},
        {"\x1b[27;6;65~", {character(pc_key::ctrl('A'), kCtrlShift)}},
        {"\x1b[27;3;97~", {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0), kAlt)}},
        {"\x1b[27;5;13~", {character(pc_key::ctrl_enter, kCtrl)}},
        {"\x1b[27;2;33~", {character('!', kShift)}},
    });
}

// The event number also appears in the older forms that end in a letter or a tilde, so 1;5:2D is a
// repeat of Ctrl+Left and 2;1:3~ the release of Insert. For Tab, Ctrl outweighs Shift: 9;6 gives
// the Ctrl+Tab code, with both modifiers kept in the event. Keys that have no PC code, such as
// F13, still give a silent event.
TEST(KittyKeys, KeysWithoutCharacters) {
    expect_cases({
        {"\x1b[13u", {character(pc_key::enter)}},
        {"\x1b[13;2u", {character(pc_key::enter, kShift)}},
        {"\x1b[13;5u", {character(pc_key::ctrl_enter, kCtrl)}},
        {"\x1b[13;3u", {extended(pc_key::alt_enter, kAlt)}},
        {"\x1b[9u", {character(pc_key::tab)}},
        {"\x1b[9;2u", {extended(pc_key::shift_tab, kShift)}},
        {"\x1b[9;5u", {extended(pc_key::ctrl_tab, kCtrl)}},
        {"\x1b[9;6u", {extended(pc_key::ctrl_tab, kCtrlShift)}},
        {"\x1b[127u", {character(pc_key::backspace)}},
        {"\x1b[127;5u", {character(pc_key::ctrl_backspace, kCtrl)}},
        {"\x1b[127;3u", {extended(pc_key::alt_backspace, kAlt)}},
        {"\x1b[27u", {character(pc_key::escape)}},
        {"\x1b[27;3u", {extended(pc_key::alt_escape, kAlt)}},
        {"\x1b[1;1:1P", {extended(pc_key::function_key(1))}},
        {"\x1b[13~", {extended(pc_key::function_key(3))}},
        {"\x1b[1;5:2D", {repeated(extended(pc_key::ctrl_left, kCtrl))}},
        {"\x1b[3;1:2~", {repeated(extended(pc_key::del))}},
        {"\x1b[1;1:3A", {released(PhysicalKey::other)}},
        {"\x1b[2;1:3~", {released(PhysicalKey::insert)}},
        {"\x1b[57376u", {silent(PhysicalKey::other)}},  // F13
        {"\x1b[57428u", {silent(PhysicalKey::other)}},  // a media key
    });
}

// The left and right keys of a pair become the same physical key: 57441 and 57447 are both Shift.
// The modifiers are taken from the report as it stands, so Shift going down already counts itself
// (2) and its release no longer does (1). The bits for Super and Caps Lock have no place in the
// event: 9 and 65 both give no modifiers.
TEST(KittyKeys, ModifierAndLockKeysDeliverNothing) {
    expect_cases({
        {"\x1b[57441;2u", {silent(PhysicalKey::shift, kShift)}},
        {"\x1b[57447;2u", {silent(PhysicalKey::shift, kShift)}},
        {"\x1b[57447;1:3u", {released(PhysicalKey::shift)}},
        {"\x1b[57442;5u", {silent(PhysicalKey::ctrl, kCtrl)}},
        {"\x1b[57448;1:3u", {released(PhysicalKey::ctrl)}},
        {"\x1b[57443;3u", {silent(PhysicalKey::alt, kAlt)}},
        {"\x1b[57449;3:2u", {silent(PhysicalKey::alt, kAlt, KeyAction::repeat)}},
        {"\x1b[57453u", {silent(PhysicalKey::alt)}},      // AltGr
        {"\x1b[57444;9u", {silent(PhysicalKey::other)}},  // Super
        {"\x1b[57358;65u", {silent(PhysicalKey::caps_lock)}},
        {"\x1b[57360u", {silent(PhysicalKey::num_lock)}},
        {"\x1b[57359u", {silent(PhysicalKey::scroll_lock)}},
    });
}

// Print Screen delivers a code only while Ctrl is held without Alt: modifiers 5 and 6 give one, 7
// and none do not, and its release is silent. The physical key is named in each of these events,
// with a code or without.
TEST(KittyKeys, SpecialKeysWithCtrl) {
    expect_cases({
        {"\x1b[57359;5u", {silent(PhysicalKey::scroll_lock, kCtrl)}},
        {"\x1b[57362;5u", {silent(PhysicalKey::pause, kCtrl)}},
        {"\x1b[57360;5u", {silent(PhysicalKey::num_lock, kCtrl)}},
        {"\x1b[57360;7u", {silent(PhysicalKey::num_lock, kCtrlAlt)}},
        {"\x1b[57361;5u", {extended(pc_key::ctrl_print_screen, kCtrl, PhysicalKey::print_screen)}},
        {"\x1b[57361;6u",
         {extended(pc_key::ctrl_print_screen, kCtrlShift, PhysicalKey::print_screen)}},
        {"\x1b[57361;7u", {silent(PhysicalKey::print_screen, kCtrlAlt)}},
        {"\x1b[57361u", {silent(PhysicalKey::print_screen)}},
        {"\x1b[57361;5:3u", {released(PhysicalKey::print_screen, kCtrl)}},
        {"\x1b[57362u", {silent(PhysicalKey::pause)}},
    });
}

// Keypad digits run upwards from 57399, so 57408 is 57408-57399 = 9. They type only without Ctrl
// and Alt; with either the event is silent, and under Alt the digits are collected for the test
// below. The navigation codes from 57417 on behave like the ordinary cursor keys, 57423;5 giving
// Ctrl+Home.
TEST(KittyKeys, KeypadKeys) {
    expect_cases({
        {"\x1b[57399u", {character('0')}},
        {"\x1b[57408u", {character('9')}},
        {"\x1b[57409u", {character('.')}},
        {"\x1b[57410u", {character('/')}},
        {"\x1b[57412u", {character('-')}},
        {"\x1b[57413u", {character('+')}},
        {"\x1b[57415u", {character('=')}},
        {"\x1b[57416u", {character(',')}},
        {"\x1b[57414u", {character(pc_key::enter)}},
        {"\x1b[57414;5u", {character(pc_key::ctrl_enter, kCtrl)}},
        // The asterisk shares its key with Print Screen.
        {"\x1b[57411u", {character('*', kNone, PhysicalKey::print_screen)}},
        {"\x1b[57411;2u", {character('*', kShift, PhysicalKey::print_screen)}},
        {"\x1b[57411;5u", {extended(pc_key::ctrl_print_screen, kCtrl, PhysicalKey::print_screen)}},
        {"\x1b[57417u", {extended(pc_key::left)}},
        {"\x1b[57419u", {extended(pc_key::up)}},
        {"\x1b[57423;5u", {extended(pc_key::ctrl_home, kCtrl)}},
        {"\x1b[57425u", {extended(pc_key::insert, kNone, PhysicalKey::insert)}},
        {"\x1b[57426u", {extended(pc_key::del)}},
        {"\x1b[57427u", {silent(PhysicalKey::other)}},
        {"\x1b[57427~", {silent(PhysicalKey::other)}},
        {"\x1b[57400;5u", {silent(PhysicalKey::other, kCtrl)}},
        {"\x1b[57400;3u", {silent(PhysicalKey::other, kAlt)}},
    });
}

// Alt held, digits on the numeric keypad, Alt let go: the release of Alt types the code.
TEST(KittyKeys, AltWithTheKeypadTypesTheCode) {
    // Alt's own report counts Alt as held, so the modifiers are already kAlt when it goes down.
    const KeyEvent alt_down = silent(PhysicalKey::alt, kAlt);
    // Digits under Alt are silent both ways, as their number is complete only when Alt comes up.
    const KeyEvent digit_down = silent(PhysicalKey::other, kAlt);
    const KeyEvent digit_up = released(PhysicalKey::other, kAlt);
    // Equal to released(PhysicalKey::alt) but for the code it carries. With the code 0 the plain
    // release is expected.
    const auto alt_up_typing = [](std::uint8_t code) {
        return KeyEvent{KeyAction::release, PhysicalKey::alt, kNone, PcKey{code, 0}};
    };
    // Each digit is appended to the number so far: 57405 is 6 and 57404 is 5, giving 6*10+5 = 65,
    // the letter A. Num Lock adds 128 to the modifiers (131 is 1+2+128) and must not disturb this.
    // Without Num Lock, Right stands for 6 and the middle key for 5. Digits 2, 5, 6 make 256,
    // which wraps to 0. After the letter only the 5 counts, so code 5 is typed.
    expect_cases({
        // 6 and 5 with Num Lock on (and the Num Lock bit reported).
        {"\x1b[57443;3u\x1b[57405;3u\x1b[57405;3:3u\x1b[57404;3u\x1b[57404;3:3u\x1b[57443;1:3u",
         {alt_down, digit_down, digit_up, digit_down, digit_up, alt_up_typing('A')}},
        {"\x1b[57443;131u\x1b[57405;131u\x1b[57404;131u\x1b[57443;129:3u",
         {alt_down, digit_down, digit_down, alt_up_typing('A')}},
        // Without Num Lock: the keypad's Right and 5, the right Alt key.
        {"\x1b[57449;3u\x1b[57418;3u\x1b[57427;3u\x1b[57449;1:3u",
         {alt_down, digit_down, digit_down, alt_up_typing('A')}},
        // Enter's code, modulo 256, and the code 0 that types nothing.
        {"\x1b[57443;3u\x1b[57400;3u\x1b[57402;3u\x1b[57443;1:3u",
         {alt_down, digit_down, digit_down, alt_up_typing(pc_key::enter)}},
        {"\x1b[57443;3u\x1b[57401;3u\x1b[57404;3u\x1b[57405;3u\x1b[57443;1:3u",
         {alt_down, digit_down, digit_down, digit_down, released(PhysicalKey::alt)}},
        // A letter in between drops the digits before it, and keeps its own Alt code.
        {"\x1b[57443;3u\x1b[57405;3u\x1b[97;3u\x1b[57404;3u\x1b[57443;1:3u",
         {alt_down, digit_down, extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0), kAlt),
          digit_down, alt_up_typing(5)}},
        // The digits of the main block are Alt+1 … Alt+0, as before.
        {"\x1b[57443;3u\x1b[54;3u\x1b[53;3u\x1b[57443;1:3u",
         {alt_down, extended(pc_key::alt_row_key(pc_key::alt_digit_row, 5), kAlt),
          extended(pc_key::alt_row_key(pc_key::alt_digit_row, 4), kAlt),
          released(PhysicalKey::alt)}},
    });
}

// In tilde reports F9 to F12 are 20, 21, 23 and 24. Ctrl, alone or with Shift or Alt, turns F10
// into Print Screen, F11 into Num Lock and F12 into Scroll Lock, and the events equal those of the
// real keys, down to Ctrl+Alt+F10 being silent. F9 is left alone and keeps its Ctrl code.
TEST(KittyKeys, FunctionKeysWithCtrlStandInForTheSpecialKeys) {
    expect_cases({
        {"\x1b[24;5~", {silent(PhysicalKey::scroll_lock, kCtrl)}},
        {"\x1b[23;5~", {silent(PhysicalKey::num_lock, kCtrl)}},
        {"\x1b[21;5~", {extended(pc_key::ctrl_print_screen, kCtrl, PhysicalKey::print_screen)}},
        {"\x1b[24;6~", {silent(PhysicalKey::scroll_lock, kCtrlShift)}},
        {"\x1b[24;7~", {silent(PhysicalKey::scroll_lock, kCtrlAlt)}},
        {"\x1b[21;7~", {silent(PhysicalKey::print_screen, kCtrlAlt)}},
        // Without Ctrl they are function keys.
        {"\x1b[24;3~", {extended(pc_key::alt_function_key(12), kAlt)}},
        {"\x1b[23;2~", {extended(pc_key::shift_function_key(11), kShift)}},
        {"\x1b[21~", {extended(pc_key::function_key(10))}},
        {"\x1b[20;5~", {extended(pc_key::ctrl_function_key(9), kCtrl)}},
    });
}

// One decoder sees all the reports, since it must remember at the press what the key stands for;
// the later reports no longer mention Ctrl.
TEST(KittyKeys, AStandInStaysTheSpecialKeyUntilReleased) {
    terminal::KeyDecoder decoder;
    // Returns the events of this one feed, not those gathered so far.
    const auto keys = [&decoder](std::string_view bytes) {
        return decoder.feed(bytes_of(bytes)).keys;
    };
    EXPECT_EQ(keys("\x1b[23;5~"), std::vector{silent(PhysicalKey::num_lock, kCtrl)});
    // Ctrl went up first; the key still repeats and is released as Num Lock.
    EXPECT_EQ(keys("\x1b[23;1:2~"),
              std::vector{silent(PhysicalKey::num_lock, kNone, KeyAction::repeat)});
    EXPECT_EQ(keys("\x1b[23;1:3~"), std::vector{released(PhysicalKey::num_lock)});
    EXPECT_EQ(keys("\x1b[23;1:3~"), std::vector{released(PhysicalKey::other)});
    EXPECT_EQ(keys("\x1b[23~"), std::vector{extended(pc_key::function_key(11))});
}

TEST(KittyKeys, TerminalReplies) {
    // The expected result lists the keys, then the keyboard flags reported, then whether some
    // other reply was seen.
    struct ReplyCase {
        std::string_view bytes;
        Decoded expected;
    };
    // A flags reply is told from a key by its question mark, and an empty number counts as 0.
    // Device attributes need a question mark or a greater-than sign, so 1;2c alone is no reply.
    // Replies may arrive among typed characters, which keep their order around them: the mixed
    // case gives a, space and b.
    const ReplyCase cases[] = {
        {"\x1b[?31u", {{}, {31}, false}},
        {"\x1b[?0u", {{}, {0}, false}},
        {"\x1b[?u", {{}, {0}, false}},
        {"\x1b[?62;22c", {{}, {}, true}},
        {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28;29;30;31;32;33;34c", {{}, {}, true}},
        {"\x1b[>1;10;0c", {{}, {}, true}},
        {"\x1b[12;40R", {{}, {}, true}},  // a cursor position report
        {"a\x1b[?1u\x1b[?62c b", {{character('a'), character(' '), character('b')}, {1}, true}},
        {"\x1b[1;2c", {{}, {}, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), c.expected) << printable(c.bytes);
    }
}

// A key reported going down is held until the same key is reported going up, whatever the
// modifiers, its repeats or the keys in between.
TEST(KittyKeys, KeysDownUntilTheSameKeyComesUp) {
    struct Case {
        const char* name;
        std::string_view bytes;
        bool keys_down;
    };
    // Press and release are matched by the key, not by the bytes: Ctrl+A (97;5) is let go by
    // 97;1:3, and a bare cursor key by its longer form. A lone repeat counts as held, because the
    // press may have come earlier. A plain character byte must not count, as no release would ever
    // follow it.
    const Case cases[] = {
        {"pressed", "\x1b[27u", true},
        {"pressed and released", "\x1b[27u\x1b[27;1:3u", false},
        {"released with other modifiers", "\x1b[97;5u\x1b[97;1:3u", false},
        {"repeated, then released", "\x1b[13u\x1b[13;1:2u\x1b[13;1:2u\x1b[13;1:3u", false},
        {"another key released", "\x1b[97u\x1b[98;1:3u", true},
        {"two keys, one released", "\x1b[97u\x1b[98u\x1b[98;1:3u", true},
        {"a cursor key in its own form", "\x1b[A\x1b[1;1:3A", false},
        {"a tilde key", "\x1b[3~\x1b[3;1:3~", false},
        {"a release of a key never seen going down", "\x1b[27;1:3u", false},
        {"a repeat of a key held from before", "\x1b[97;1:2u", true},
        {"a character typed as such has no release", "a", false},
    };
    // A new decoder for each case, because held keys stay with the decoder between feeds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal::KeyDecoder decoder;
        decoder.feed(bytes_of(c.bytes));
        EXPECT_EQ(decoder.keys_down(), c.keys_down);
    }
    // Held keys can also be dropped without a release: after forget_keys_down the Escape still
    // pressed no longer counts.
    terminal::KeyDecoder decoder;
    decoder.feed(bytes_of("\x1b[27u"));
    decoder.forget_keys_down();
    EXPECT_FALSE(decoder.keys_down()) << "forgotten";
}

}  // namespace
