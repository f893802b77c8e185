/*
 * Feeds byte strings, as a terminal would send them, to terminal::KeyDecoder and compares the key
 * events that come out. Most tests are tables of bytes and expected events run by expect_cases.
 * The others call feed and flush themselves, because they check what the decoder holds back
 * between calls: an unfinished sequence stays inside it until more bytes complete it or a flush
 * settles what it was. The last tests decode one long input whole and in pieces and expect the
 * same result.
 */
#include "terminal/key_decoder.h"
#include "console/pc_key_codes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "key_decoder_support.h"

namespace pc_key = console::pc_key;

namespace {

using namespace key_decoder_test;
using namespace std::string_view_literals;

// A character of several UTF-8 bytes becomes one event with one code page byte: Ü comes in as C3
// 9C and goes out as 9A.
TEST(KeyDecoder, TypedCharactersArriveInCodePage437) {
    expect_cases({
        {"a", {character('a')}},
        {"Z~ ", {character('Z'), character('~'), character(' ')}},
        {"\xC3\x9C", {character(0x9A)}},      // Ü
        {"\xC3\xA4", {character(0x84)}},      // ä
        {"\xC3\xB6", {character(0x94)}},      // ö
        {"\xC3\xBC", {character(0x81)}},      // ü
        {"\xC3\x9F", {character(0xE1)}},      // ß
        {"\xC2\xA0", {character(0xFF)}},      // no-break space
        {"\xE2\x96\x88", {character(0xDB)}},  // full block
        // Without a code the key still went down, but delivers nothing.
        {"\xE2\x82\xAC", {silent(PhysicalKey::other)}},      // €
        {"\xF0\x9F\x98\x80", {silent(PhysicalKey::other)}},  // an emoji
    });
}

// A byte that can't continue a character ends it and is then read afresh: in C3 followed by '(',
// the C3 is lost and the '(' is a key. Broken input yields no event at all, unlike a valid
// character without a code, which still yields a silent one. Some literals are split because a hex
// escape takes every hex digit after it: "\x9Ca" would be a single escape.
TEST(KeyDecoder, BrokenUtf8IsDroppedAndTheNextCharacterKept) {
    expect_cases({
        {"\xC3(", {character('(')}},
        {"\x9C"
         "a",
         {character('a')}},        // a lone continuation byte
        {"\xC0\xAF", {}},          // overlong '/'
        {"\xE0\x80\xAF", {}},      // overlong, three bytes
        {"\xED\xA0\x80", {}},      // a surrogate
        {"\xF4\x90\x80\x80", {}},  // above U+10FFFF
        {"\xF5\x80\x80\x80", {}},
        {"\xFF\xFE", {}},
        {"\xE2\x82", {}},  // cut off at the end
        {"\xE2\x82"
         "b",
         {character('b')}},
        {"\xE2\x82\x1b[A", {extended(pc_key::up)}},  // cut off by a key sequence
        {"\xC2\x85", {}},                            // a C1 control character
    });
}

// Bytes 1 to 26 stand for Ctrl and a letter, so 1 is Ctrl+A and 26 is Ctrl+Z. Tab, Enter and
// Backspace share that range and are expected as the plain keys, without the Ctrl modifier, while
// a line feed counts as Ctrl+Enter. The zero byte needs the sv suffix: as a plain literal it would
// end at its own NUL and the case would be empty.
TEST(KeyDecoder, ControlCharacters) {
    expect_cases({
        {"\x01", {character(pc_key::ctrl('A'), kCtrl)}},
        {"\x03", {character(pc_key::ctrl('C'), kCtrl)}},
        {"\x1a", {character(pc_key::ctrl('Z'), kCtrl)}},
        {"\t", {character(pc_key::tab)}},
        {"\r", {character(pc_key::enter)}},
        {"\n", {character(pc_key::ctrl_enter, kCtrl)}},
        {"\x7f", {character(pc_key::backspace)}},
        {"\x08", {character(pc_key::backspace)}},  // Ctrl+H is Backspace
        {"\x1c", {character(pc_key::ctrl_backslash, kCtrl)}},
        {"\x1d", {character(pc_key::ctrl_right_bracket, kCtrl)}},
        {"\x1e", {character(pc_key::ctrl_caret, kCtrl)}},
        {"\x1f", {character(pc_key::ctrl_underscore, kCtrl)}},
        {"\0"sv, {extended(pc_key::ctrl_two, kCtrl)}},
    });
}

// With 8 set as the erase character the two bytes part: 8 is Backspace and 127 becomes
// Ctrl+Backspace. Under the default settings both are Backspace.
TEST(KeyDecoder, TheTerminalsEraseCharacterIsBackspace) {
    expect_cases({{"\x08", {character(pc_key::backspace)}},
                  {"\x7f", {character(pc_key::ctrl_backspace, kCtrl)}}},
                 terminal::DecoderSettings{0x08});
}

// Terminals differ in what they send for one key, so several forms must lead to the same event:
// Home comes as ESC [ H, ESC O H, ESC [ 1 ~ and ESC [ 7 ~. Insert and the keypad's * are expected
// with a physical key of their own as well, which the plain cursor keys here don't name.
TEST(KeyDecoder, CursorAndEditingKeys) {
    expect_cases({
        {"\x1b[A", {extended(pc_key::up)}},
        {"\x1b[B", {extended(pc_key::down)}},
        {"\x1b[C", {extended(pc_key::right)}},
        {"\x1b[D", {extended(pc_key::left)}},
        {"\x1bOA", {extended(pc_key::up)}},
        {"\x1bOD", {extended(pc_key::left)}},
        {"\x1b[H", {extended(pc_key::home)}},
        {"\x1b[F", {extended(pc_key::end)}},
        {"\x1bOH", {extended(pc_key::home)}},
        {"\x1bOF", {extended(pc_key::end)}},
        {"\x1b[1~", {extended(pc_key::home)}},
        {"\x1b[4~", {extended(pc_key::end)}},
        {"\x1b[7~", {extended(pc_key::home)}},
        {"\x1b[8~", {extended(pc_key::end)}},
        {"\x1b[2~", {extended(pc_key::insert, kNone, PhysicalKey::insert)}},
        {"\x1b[3~", {extended(pc_key::del)}},
        {"\x1b[5~", {extended(pc_key::page_up)}},
        {"\x1b[6~", {extended(pc_key::page_down)}},
        {"\x1b[Z", {extended(pc_key::shift_tab, kShift)}},
        {"\x1b[E", {silent(PhysicalKey::other)}},  // the keypad's 5
        {"\x1bOM", {character(pc_key::enter)}},    // the keypad's Enter
        {"\x1bOj", {character('*', kNone, PhysicalKey::print_screen)}},
    });
}

// The second parameter is 1 plus the sum of Shift 1, Alt 2 and Ctrl 4: 5 is Ctrl, 6 is Ctrl+Shift,
// and 7 is 1 + 2 + 4, Ctrl+Alt. With two modifiers down just one decides the key code, but the
// event reports both: 7 with A gives the code of Alt+Up and the modifiers Ctrl and Alt.
TEST(KeyDecoder, CursorKeysWithModifiers) {
    expect_cases({
        {"\x1b[1;2A", {extended(pc_key::up, kShift)}},  // Shift leaves the cursor keys alone
        {"\x1b[1;5A", {extended(pc_key::ctrl_up, kCtrl)}},
        {"\x1b[1;5B", {extended(pc_key::ctrl_down, kCtrl)}},
        {"\x1b[1;5D", {extended(pc_key::ctrl_left, kCtrl)}},
        {"\x1b[1;5C", {extended(pc_key::ctrl_right, kCtrl)}},
        {"\x1b[1;5H", {extended(pc_key::ctrl_home, kCtrl)}},
        {"\x1b[1;5F", {extended(pc_key::ctrl_end, kCtrl)}},
        {"\x1b[5;5~", {extended(pc_key::ctrl_page_up, kCtrl)}},
        {"\x1b[6;5~", {extended(pc_key::ctrl_page_down, kCtrl)}},
        {"\x1b[2;5~", {extended(pc_key::ctrl_insert, kCtrl, PhysicalKey::insert)}},
        {"\x1b[3;5~", {extended(pc_key::ctrl_delete, kCtrl)}},
        {"\x1b[1;3A", {extended(pc_key::alt_up, kAlt)}},
        {"\x1b[1;3D", {extended(pc_key::alt_left, kAlt)}},
        {"\x1b[1;3F", {extended(pc_key::alt_end, kAlt)}},
        {"\x1b[3;3~", {extended(pc_key::alt_delete, kAlt)}},
        {"\x1b[2;3~", {extended(pc_key::alt_insert, kAlt, PhysicalKey::insert)}},
        {"\x1b[1;7A", {extended(pc_key::alt_up, kCtrlAlt)}},       // Alt goes before Ctrl
        {"\x1b[1;6D", {extended(pc_key::ctrl_left, kCtrlShift)}},  // Ctrl before Shift
    });
}

// The numbers before ~ have gaps, so they can't be turned into a function key by one subtraction:
// 15 is F5 but 17 is F6, and 21 is F10 but 23 is F11. The modifier may stand in a sequence that
// starts with ESC O too, as in ESC O 5 P for Ctrl+F1. The numbers 25 and 34 carry Shift in
// themselves, without a second parameter.
TEST(KeyDecoder, FunctionKeysWithModifiers) {
    expect_cases({
        {"\x1bOP", {extended(pc_key::function_key(1))}},
        {"\x1bOQ", {extended(pc_key::function_key(2))}},
        {"\x1bOR", {extended(pc_key::function_key(3))}},
        {"\x1bOS", {extended(pc_key::function_key(4))}},
        {"\x1b[11~", {extended(pc_key::function_key(1))}},
        {"\x1b[13~", {extended(pc_key::function_key(3))}},
        {"\x1b[15~", {extended(pc_key::function_key(5))}},
        {"\x1b[17~", {extended(pc_key::function_key(6))}},
        {"\x1b[21~", {extended(pc_key::function_key(10))}},
        {"\x1b[23~", {extended(pc_key::function_key(11))}},
        {"\x1b[24~", {extended(pc_key::function_key(12))}},
        {"\x1b[[A", {extended(pc_key::function_key(1))}},  // the Linux console
        {"\x1b[[E", {extended(pc_key::function_key(5))}},
        {"\x1b[1;2P", {extended(pc_key::shift_function_key(1), kShift)}},
        {"\x1b[1;5P", {extended(pc_key::ctrl_function_key(1), kCtrl)}},
        {"\x1b[1;3P", {extended(pc_key::alt_function_key(1), kAlt)}},
        {"\x1b[1;2R", {extended(pc_key::shift_function_key(3), kShift)}},
        {"\x1b[1;6S", {extended(pc_key::ctrl_function_key(4), kCtrlShift)}},
        {"\x1bO5P", {extended(pc_key::ctrl_function_key(1), kCtrl)}},
        {"\x1b[15;2~", {extended(pc_key::shift_function_key(5), kShift)}},
        {"\x1b[20;5~", {extended(pc_key::ctrl_function_key(9), kCtrl)}},
        {"\x1b[21;3~", {extended(pc_key::alt_function_key(10), kAlt)}},
        {"\x1b[23;2~", {extended(pc_key::shift_function_key(11), kShift)}},
        {"\x1b[24;2~", {extended(pc_key::shift_function_key(12), kShift)}},
        {"\x1b[23;3~", {extended(pc_key::alt_function_key(11), kAlt)}},
        {"\x1b[24;3~", {extended(pc_key::alt_function_key(12), kAlt)}},
        {"\x1b[25~",
         {extended(pc_key::shift_function_key(3), kShift)}},  // Shift+F3 on the Linux console
        {"\x1b[34~", {extended(pc_key::shift_function_key(10), kShift)}},  // Shift+F10
    });
}

// Alt codes follow a key's place on the keyboard and not its character, so a and A give the same
// event. The second argument of alt_row_key counts from 0 at the left of the row: in z x c v b n m
// the m is 6, and in the digit row 1 is 0, 0 is 9 and = is 11. ESC [ and ESC O also begin longer
// sequences, so they can't count as Alt and a key until the input ends.
TEST(KeyDecoder, EscapeBeforeAKeyIsAlt) {
    expect_cases({
        {"\x1b"
         "a",
         {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0), kAlt)}},
        {"\x1b"
         "A",
         {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0), kAlt)}},
        {"\x1bq", {extended(pc_key::alt_row_key(pc_key::alt_top_row, 0), kAlt)}},
        {"\x1bm", {extended(pc_key::alt_row_key(pc_key::alt_bottom_row, 6), kAlt)}},
        {"\x1b/", {extended(pc_key::alt_row_key(pc_key::alt_bottom_row, 9), kAlt)}},
        {"\x1b"
         "1",
         {extended(pc_key::alt_row_key(pc_key::alt_digit_row, 0), kAlt)}},
        {"\x1b"
         "9",
         {extended(pc_key::alt_row_key(pc_key::alt_digit_row, 8), kAlt)}},
        {"\x1b"
         "0",
         {extended(pc_key::alt_row_key(pc_key::alt_digit_row, 9), kAlt)}},
        {"\x1b-", {extended(pc_key::alt_row_key(pc_key::alt_digit_row, 10), kAlt)}},
        {"\x1b=", {extended(pc_key::alt_row_key(pc_key::alt_digit_row, 11), kAlt)}},
        {"\x1b\x7f", {extended(pc_key::alt_backspace, kAlt)}},
        {"\x1b\x08", {extended(pc_key::alt_backspace, kAlt)}},  // Alt+Ctrl+H: Alt+Backspace
        {"\x1b\r", {extended(pc_key::alt_enter, kAlt)}},
        {"\x1b\t", {extended(pc_key::alt_tab, kAlt)}},
        {"\x1b\x01", {extended(pc_key::alt_row_key(pc_key::alt_middle_row, 0), kCtrlAlt)}},
        {"\x1b[",
         {extended(pc_key::alt_row_key(pc_key::alt_top_row, 10),
                   kAlt)}},  // resolved when no more bytes come
        {"\x1bO", {extended(pc_key::alt_row_key(pc_key::alt_top_row, 8), kAlt)}},
        {"\x1b\x1b[A", {extended(pc_key::alt_up, kAlt)}},
        {"\x1b!", {silent(PhysicalKey::other, kAlt)}},  // no PC code
        {"\x1b\xC3\xA4", {silent(PhysicalKey::other, kAlt)}},
    });
}

// tmux and screen send an Escape and the key typed soon after it together: there ESC before
// a key is Escape and then that key, while the sequences of keys stay what they are.
TEST(KeyDecoder, WhereAnEscapeBeforeAKeyIsEscapeThenThatKey) {
    // Every other setting keeps its default. Under this one ESC ] and ESC P open no control
    // string, so the bytes after them are keys as well: ESC P 1 is three events. A complete cursor
    // sequence with another Escape in front remains Alt and that key, as it is without the
    // setting.
    const terminal::DecoderSettings multiplexer{.escape_before_key_is_escape = true};
    const KeyEvent escape = character(pc_key::escape);
    expect_cases(
        {
            {"\x1b"
             "5",
             {escape, character('5')}},
            {"\x1bx", {escape, character('x')}},
            {"\x1b\r", {escape, character(pc_key::enter)}},
            {"\x1b\x7f", {escape, character(pc_key::backspace)}},
            {"\x1b\x03", {escape, character(3, kCtrl)}},
            {"\x1b\xC3\xA4", {escape, character(0x84)}},           // ä
            {"\x1b]", {escape, character(']')}},                   // no control string
            {"\x1bP1", {escape, character('P'), character('1')}},  // nor here
            {"\x1b\x1b", {escape, escape}},
            {"\x1b\x1bx", {escape, escape, character('x')}},
            {"\x1b[", {escape, character('[')}},  // resolved when no more bytes come
            {"\x1bO", {escape, character('O')}},
            {"\x1b[A", {extended(pc_key::up)}},
            {"\x1bOP", {extended(pc_key::f1)}},
            {"\x1b\x1b[A", {extended(pc_key::alt_up, kAlt)}},
            {"\x1b[27u", {escape}},
        },
        multiplexer);
}

// In a run of Escapes the last one pairs with the key after it and those before it stand alone:
// ESC ESC x is Escape and then Alt+x. A complete sequence behaves otherwise, since ESC ESC [ A is
// the single key Alt+Up; here ESC ESC [ stops too early for that and falls back to Escape and
// Alt+[.
TEST(KeyDecoder, EscapeKeyPresses) {
    expect_cases({
        {"\x1b", {character(pc_key::escape)}},
        {"\x1b\x1b", {character(pc_key::escape), character(pc_key::escape)}},
        {"\x1b\x1b\x1b",
         {character(pc_key::escape), character(pc_key::escape), character(pc_key::escape)}},
        {"\x1b\x1bx",
         {character(pc_key::escape),
          extended(pc_key::alt_row_key(pc_key::alt_bottom_row, 1), kAlt)}},
        {"\x1b\x1b[",
         {character(pc_key::escape), extended(pc_key::alt_row_key(pc_key::alt_top_row, 10), kAlt)}},
    });
}

// Calls feed and flush by hand, since the point is what happens between them. After a lone ESC the
// decoder can't know whether a sequence follows, so it reports no key and says that it waits; the
// flush is the caller's word that nothing more comes.
TEST(KeyDecoder, ALoneEscapeWaitsForTheFlush) {
    terminal::KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(bytes_of("\x1b")).keys.empty());
    EXPECT_TRUE(decoder.waiting_for_more());
    EXPECT_EQ(decoder.flush().keys, std::vector{character(pc_key::escape)});
    EXPECT_FALSE(decoder.waiting_for_more());
    // The first flush used up the Escape, so a second one must not report it again.
    EXPECT_TRUE(decoder.flush().keys.empty());

    // Without a flush between them, the rest of a sequence completes it.
    EXPECT_TRUE(decoder.feed(bytes_of("\x1b")).keys.empty());
    // The ESC held from the feed before joins these two bytes: the result is Up, not Escape
    // followed by two typed characters.
    EXPECT_EQ(decoder.feed(bytes_of("[A")).keys, std::vector{extended(pc_key::up)});
    EXPECT_FALSE(decoder.waiting_for_more());
}

// A well-formed sequence without a meaning is read up to its final byte, so that none of it shows
// up as typed text and the next character arrives: after ESC [ 99 ~ the a is a key. A byte that
// can't belong to a sequence ends it early. Enter or a new ESC then counts for itself, while CAN
// (0x18) disappears along with what it abandoned.
TEST(KeyDecoder, UnknownAndCutSequencesAreDropped) {
    expect_cases({
        {"\x1b[99~a", {character('a')}},
        {"\x1b[1;5X", {}},
        {"\x1bOz", {}},
        {"\x1b[2A", {}},
        {"\x1b[1;1:9A", {}},     // no such event type
        {"\x1b[<0;10;20M", {}},  // a mouse report
        {"\x1b[200~", {}},
        {"\x1b[1$xb", {character('b')}},
        {"\x1b[1;\r", {character(pc_key::enter)}},  // a key cuts the sequence short
        {"\x1b[1;\x1b[B", {extended(pc_key::down)}},
        {"\x1b[1;\x18"
         "c",
         {character('c')}},  // CAN abandons it
        {"\x1b[1;5", {}},    // unfinished when the bytes stop
        {"\x1b[[", {}},
        {"\x1b[[Z", {}},
        {"\x1b[1?A", {}},  // a marker in the wrong place
    });
}

// Reports the terminal sends of its own accord or to another program's query (an
// old-style mouse report, colours, titles, replies in control strings) are no keys: each
// is swallowed whole, also when it comes in pieces.
TEST(KeyDecoder, TerminalReportsAreSwallowedWhole) {
    // The old mouse report has no final byte: exactly three bytes follow ESC [ M, whatever their
    // values. The second case puts 0x7F and 0xFF among them, which elsewhere mean Backspace and
    // broken UTF-8, and the b after them must be a key again. In the first case a space (32) is
    // button 0 and each '!' (33) is cell 1, because 32 is added to every value.
    const std::vector<KeyCase> cases = {
        {"\x1b[M !!", {}},  // a button pressed on cell 1,1
        {"a\x1b[M#\x7f\xff"
         "b",
         {character('a'), character('b')}},
        {"\x1b]11;rgb:0000/0000/0000\x07x", {character('x')}},    // OSC ended by BEL
        {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", {character('x')}},  // and by ST
        {"\x1b]2;t\xC3\xBCtle\x1b\\", {}},
        {"\x1bP1$r0m\x1b\\x", {character('x')}},       // DCS
        {"\x1b_Gi=1;OK\x1b\\x", {character('x')}},     // APC
        {"\x1b^note\x1b\\x", {character('x')}},        // PM
        {"\x1bXstring\x07x", {character('x')}},        // SOS
        {"\x1b]0;cut\x1b[A", {extended(pc_key::up)}},  // another sequence cuts it off
        {"\x1b]0;cut\x18"
         "c",
         {character('c')}},  // CAN abandons it
        {"\x1b]0;unfinished", {}},
        // Typed with Alt, the same bytes stand alone.
        {"\x1b]", {extended(pc_key::alt_row_key(pc_key::alt_top_row, 11), kAlt)}},
        {"\x1bP", {extended(pc_key::alt_row_key(pc_key::alt_top_row, 9), kAlt)}},
        {"\x1b]\x1b",
         {extended(pc_key::alt_row_key(pc_key::alt_top_row, 11), kAlt), character(pc_key::escape)}},
    };
    expect_cases(cases);
    // Runs the same cases again with one byte per feed, so that each report is interrupted at
    // every possible place. Each case gets a new decoder, so that nothing left over from one can
    // affect the next.
    for (const KeyCase& c : cases) {
        terminal::KeyDecoder decoder;
        Decoded bytewise;
        // The length of 1 must be given, since a single char has no NUL behind it to end the view.
        for (const char byte : c.bytes) {
            collect(decoder.feed(bytes_of(std::string_view(&byte, 1))), bytewise);
        }
        // One flush, after the last byte: between the bytes it would turn the ESC that opens a
        // report into an Escape key.
        collect(decoder.flush(), bytewise);
        EXPECT_EQ(bytewise.keys, c.expected) << "byte by byte: " << printable(c.bytes);
    }
}

// Sends 800,000 bytes of parameters without a final byte. The decoder has to stay inside the
// sequence all that time, or the digits would come out as typed keys.
TEST(KeyDecoder, OverlongSequencesAreConsumedWithoutEffect) {
    terminal::KeyDecoder decoder;
    std::string parameters = "\x1b[";
    for (int i = 0; i < 100000; ++i) {
        parameters += "12345:1;";
    }
    EXPECT_TRUE(decoder.feed(bytes_of(parameters)).keys.empty());
    EXPECT_TRUE(decoder.waiting_for_more());
    // The final byte ends the sequence without a key, and the decoder no longer waits.
    EXPECT_TRUE(decoder.feed(bytes_of("u")).keys.empty());
    EXPECT_FALSE(decoder.waiting_for_more());
    // Shows that nothing of the long sequence is left over to spoil the next one.
    EXPECT_EQ(decoder.feed(bytes_of("\x1b[A")).keys, std::vector{extended(pc_key::up)});

    // A number too large for any key: the key code stops at its limit and means nothing.
    EXPECT_TRUE(decode("\x1b[" + std::string(5000, '9') + "u").empty());
    // The same for the modifier: a number that wrapped round could land on a valid modifier and
    // report an Up that nobody pressed.
    EXPECT_TRUE(decode("\x1b[1;" + std::string(5000, '9') + "A").empty());
}

// Every key sequence the decoder knows, one after the other.
constexpr std::string_view kMixedInput =
    "a\xC3\x9C\xE2\x82\xAC\r\x7f\x01"
    "\x1b[1;5D\x1bOP\x1b[24;3~\x1b[2~\x1b[[B\x1b[25~\x1bO5Q"
    "\x1b"
    "a\x1b\x1b[A\x1b\x7f\x1b\xC3\xA4"
    "\x1b[97;5u\x1b[97:65;2u\x1b[97;2;65u\x1b[57441;2u\x1b[57441;1:3u"
    "\x1b[57359;5u\x1b[23;5~\x1b[23;1:3~\x1b[27;5;97~\x1b[0;;72:105u"
    "\x1b[?31u\x1b[?62;22c\x1b[12;40R"
    "\x1b\x1b\x1b\x1b"
    "b";

// Where a read from the terminal happens to end must not matter. The input is cut in two at each
// position, both ends included, where one half is empty, and there is no flush between the halves:
// it would settle a sequence that the second half was about to complete.
TEST(KeyDecoder, EverySplitDecodesAsOneFeed) {
    // The result that all the splits are compared with. Its number of keys isn't the number of
    // sequences: ESC [ 0 ; ; 72:105 u delivers two characters, the reports near the end deliver
    // none, and the final four Escapes with the b make three Escapes and Alt+b.
    const Decoded whole = decode_all(kMixedInput);
    // The input exercises what it should.
    ASSERT_EQ(whole.keys.size(), 32U);
    // Answers to queries are kept apart from the keys: ESC [ ? 31 u must arrive as the flags 31.
    // The flag checked next is a single one for the two reports after it, so it doesn't tell which
    // of them set it.
    ASSERT_EQ(whole.kitty_flags_replies, std::vector<unsigned>{31});
    ASSERT_TRUE(whole.other_reply);
    for (std::size_t split = 0; split <= kMixedInput.size(); ++split) {
        terminal::KeyDecoder decoder;
        Decoded parts;
        collect(decoder.feed(bytes_of(kMixedInput.substr(0, split))), parts);
        collect(decoder.feed(bytes_of(kMixedInput.substr(split))), parts);
        collect(decoder.flush(), parts);
        EXPECT_EQ(parts, whole) << "split at " << split;
    }
    // The hardest split of all, where every sequence of more than one byte is interrupted after
    // each of its bytes.
    terminal::KeyDecoder decoder;
    Decoded bytewise;
    for (const char c : kMixedInput) {
        collect(decoder.feed(bytes_of(std::string_view(&c, 1))), bytewise);
    }
    collect(decoder.flush(), bytewise);
    EXPECT_EQ(bytewise, whole);
}

// The fixed seed gives the same bytes and the same chunk lengths in each run, so a failure can be
// repeated.
TEST(KeyDecoder, RandomBytesNeverBreakTheDecoder) {
    std::mt19937 random(20240607);
    // Mostly bytes that sequences are made of, so that the parser goes everywhere.
    constexpr std::string_view kSequenceBytes = "\x1b\x1b[[O;;:?>0123456789uu~ABPRZc[$\x18\xC3\xE2";
    std::string garbage;
    for (int i = 0; i < 200000; ++i) {
        const auto pick = random();
        // About one byte in three is drawn from all 256 values, the others from the list above.
        // Characters that stand there more than once, such as ESC, [, ; and u, come up more often.
        // Both branches use the bits above the lowest eight.
        garbage += pick % 3 == 0 ? static_cast<char>(pick >> 8)
                                 : kSequenceBytes[(pick >> 8) % kSequenceBytes.size()];
    }
    const Decoded whole = decode_all(garbage);
    // However the bytes fall, they must not yield more keys than there are bytes.
    EXPECT_LE(whole.keys.size(), garbage.size());

    terminal::KeyDecoder decoder;
    Decoded chunked;
    for (std::size_t at = 0; at < garbage.size();) {
        // Chunks are 1 to 17 bytes long, and the last is cut to what remains. With a length of at
        // least 1 the loop moves forward each time.
        const std::size_t length = std::min<std::size_t>(1 + random() % 17, garbage.size() - at);
        collect(decoder.feed(bytes_of(std::string_view(garbage).substr(at, length))), chunked);
        at += length;
    }
    collect(decoder.flush(), chunked);
    EXPECT_EQ(chunked.keys, whole.keys);
    // After the flush nothing may be held back, and the Up that follows shows that the decoder
    // still reads sequences after all the garbage.
    EXPECT_FALSE(decoder.waiting_for_more());
    EXPECT_EQ(decoder.feed(bytes_of("\x1b[A")).keys, std::vector{extended(pc_key::up)});
}

}  // namespace
