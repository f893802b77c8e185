/*
 * Feeds byte strings to host::KeyDecoder and compares the keys that come out with the codes a PC
 * keyboard would give. The table tests pair an input with its expected keys and hand both to
 * expect_cases. The tests about timing and state call feed, waiting_for_more and flush on a
 * decoder of their own, because bytes such as a lone escape mean nothing definite until more input
 * or a flush settles them. The last tests check that the way input is cut into feeds has no
 * influence on the result and that the decoder recovers from any damage they do to it.
 */
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "key_decoder_support.h"

namespace {

using namespace key_decoder_test;
using namespace std::string_view_literals;

// The UTF-8 character is decoded first and then looked up in the code page: C3 9C is U+00DC, which
// has the code 0x9A there. A character without a code must still be reported as a key press, so it
// is expected as a silent key and not as an empty list.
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

// A sequence that breaks off must not swallow the byte that broke it: in C3 followed by '(' the
// lead byte goes and '(' is delivered. C2 85 is well formed but decodes to U+0085, which yields no
// key. Some literals are split in two because a letter such as 'a' or 'b' right after a hex escape
// would be read as another hex digit.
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
        {"\xE2\x82\x1b[A", {extended(72)}},  // cut off by a key sequence
        {"\xC2\x85", {}},                    // a C1 control character
    });
}

// Under the default settings 0x7F is Backspace and arrives as 8, while 0x08 counts as a Ctrl
// combination and arrives as 127. Tab and carriage return carry no Ctrl, line feed does. The NUL
// case needs the sv suffix: a plain literal would be measured up to its first zero byte and come
// out empty.
TEST(KeyDecoder, ControlCharacters) {
    expect_cases({
        {"\x01", {character(1, kCtrl)}},
        {"\x03", {character(3, kCtrl)}},
        {"\x1a", {character(26, kCtrl)}},
        {"\t", {character(9)}},
        {"\r", {character(13)}},
        {"\n", {character(10, kCtrl)}},
        {"\x7f", {character(8)}},
        {"\x08", {character(127, kCtrl)}},
        {"\x1c", {character(28, kCtrl)}},
        {"\x1d", {character(29, kCtrl)}},
        {"\x1e", {character(30, kCtrl)}},
        {"\x1f", {character(31, kCtrl)}},
        {"\0"sv, {extended(3, kCtrl)}},
    });
}

// With 0x08 as the erase character the two codes swap roles compared with the default, so neither
// byte loses its meaning.
TEST(KeyDecoder, TheTerminalsEraseCharacterIsBackspace) {
    expect_cases({{"\x08", {character(8)}}, {"\x7f", {character(127, kCtrl)}}},
                 host::DecoderSettings{0x08});
}

// Terminals spell the same key differently, and all spellings have to meet in one code: Home comes
// as ESC [ H, ESC O H, ESC [ 1 ~ or ESC [ 7 ~ and is 71 each time.
TEST(KeyDecoder, CursorAndEditingKeys) {
    expect_cases({
        {"\x1b[A", {extended(72)}},
        {"\x1b[B", {extended(80)}},
        {"\x1b[C", {extended(77)}},
        {"\x1b[D", {extended(75)}},
        {"\x1bOA", {extended(72)}},
        {"\x1bOD", {extended(75)}},
        {"\x1b[H", {extended(71)}},
        {"\x1b[F", {extended(79)}},
        {"\x1bOH", {extended(71)}},
        {"\x1bOF", {extended(79)}},
        {"\x1b[1~", {extended(71)}},
        {"\x1b[4~", {extended(79)}},
        {"\x1b[7~", {extended(71)}},
        {"\x1b[8~", {extended(79)}},
        {"\x1b[2~", {extended(82, kNone, PhysicalKey::insert)}},
        {"\x1b[3~", {extended(83)}},
        {"\x1b[5~", {extended(73)}},
        {"\x1b[6~", {extended(81)}},
        {"\x1b[Z", {extended(15, kShift)}},
        {"\x1b[E", {silent(PhysicalKey::other)}},  // the keypad's 5
        {"\x1bOM", {character(13)}},               // the keypad's Enter
        {"\x1bOj", {character('*', kNone, PhysicalKey::print_screen)}},
    });
}

// The second parameter is one more than a bit mask of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl and
// 7 is Alt with Ctrl. Where two modifiers are held, one of them picks the code but both stay in
// the modifiers: 7 with A gives 152, the Alt code of cursor up, marked as Ctrl and Alt.
TEST(KeyDecoder, CursorKeysWithModifiers) {
    expect_cases({
        {"\x1b[1;2A", {extended(72, kShift)}},  // Shift leaves the cursor keys alone
        {"\x1b[1;5A", {extended(141, kCtrl)}},
        {"\x1b[1;5B", {extended(145, kCtrl)}},
        {"\x1b[1;5D", {extended(115, kCtrl)}},
        {"\x1b[1;5C", {extended(116, kCtrl)}},
        {"\x1b[1;5H", {extended(119, kCtrl)}},
        {"\x1b[1;5F", {extended(117, kCtrl)}},
        {"\x1b[5;5~", {extended(132, kCtrl)}},
        {"\x1b[6;5~", {extended(118, kCtrl)}},
        {"\x1b[2;5~", {extended(146, kCtrl, PhysicalKey::insert)}},
        {"\x1b[3;5~", {extended(147, kCtrl)}},
        {"\x1b[1;3A", {extended(152, kAlt)}},
        {"\x1b[1;3D", {extended(155, kAlt)}},
        {"\x1b[1;3F", {extended(159, kAlt)}},
        {"\x1b[3;3~", {extended(163, kAlt)}},
        {"\x1b[2;3~", {extended(162, kAlt, PhysicalKey::insert)}},
        {"\x1b[1;7A", {extended(152, kCtrlAlt)}},    // Alt goes before Ctrl
        {"\x1b[1;6D", {extended(115, kCtrlShift)}},  // Ctrl before Shift
    });
}

// F1 to F10 run in steps of one from 59 plain, 84 with Shift, 94 with Ctrl and 104 with Alt, so
// Alt+F10 is 104 + 9 = 113. F11 and F12 lie outside these runs, with 133 and 134 plain, 135 and
// 136 with Shift, 139 and 140 with Alt. The numbers before the tilde have gaps, for example from
// 15 for F5 to 17 for F6, so they cannot be turned into codes by one subtraction.
TEST(KeyDecoder, FunctionKeysWithModifiers) {
    expect_cases({
        {"\x1bOP", {extended(59)}},
        {"\x1bOQ", {extended(60)}},
        {"\x1bOR", {extended(61)}},
        {"\x1bOS", {extended(62)}},
        {"\x1b[11~", {extended(59)}},
        {"\x1b[13~", {extended(61)}},
        {"\x1b[15~", {extended(63)}},
        {"\x1b[17~", {extended(64)}},
        {"\x1b[21~", {extended(68)}},
        {"\x1b[23~", {extended(133)}},
        {"\x1b[24~", {extended(134)}},
        {"\x1b[[A", {extended(59)}},  // the Linux console
        {"\x1b[[E", {extended(63)}},
        {"\x1b[1;2P", {extended(84, kShift)}},
        {"\x1b[1;5P", {extended(94, kCtrl)}},
        {"\x1b[1;3P", {extended(104, kAlt)}},
        {"\x1b[1;2R", {extended(86, kShift)}},
        {"\x1b[1;6S", {extended(97, kCtrlShift)}},
        {"\x1bO5P", {extended(94, kCtrl)}},
        {"\x1b[15;2~", {extended(88, kShift)}},
        {"\x1b[20;5~", {extended(102, kCtrl)}},
        {"\x1b[21;3~", {extended(113, kAlt)}},
        {"\x1b[23;2~", {extended(135, kShift)}},
        {"\x1b[24;2~", {extended(136, kShift)}},
        {"\x1b[23;3~", {extended(139, kAlt)}},
        {"\x1b[24;3~", {extended(140, kAlt)}},
        {"\x1b[25~", {extended(86, kShift)}},  // Shift+F3 on the Linux console
        {"\x1b[34~", {extended(93, kShift)}},  // Shift+F10
    });
}

// Alt gives a code for the key's position, not for its character, which is why 'a' and 'A' both
// come out as 30. ESC [ and ESC O also begin longer sequences, so they can be taken as Alt+[ and
// Alt+O no earlier than the end of the input.
TEST(KeyDecoder, EscapeBeforeAKeyIsAlt) {
    expect_cases({
        {"\x1b"
         "a",
         {extended(30, kAlt)}},
        {"\x1b"
         "A",
         {extended(30, kAlt)}},
        {"\x1bq", {extended(16, kAlt)}},
        {"\x1bm", {extended(50, kAlt)}},
        {"\x1b/", {extended(53, kAlt)}},
        {"\x1b"
         "1",
         {extended(120, kAlt)}},
        {"\x1b"
         "9",
         {extended(128, kAlt)}},
        {"\x1b"
         "0",
         {extended(129, kAlt)}},
        {"\x1b-", {extended(130, kAlt)}},
        {"\x1b=", {extended(131, kAlt)}},
        {"\x1b\x7f", {extended(14, kAlt)}},
        {"\x1b\x08", {extended(14, kCtrlAlt)}},
        {"\x1b\r", {extended(28, kAlt)}},
        {"\x1b\t", {extended(165, kAlt)}},
        {"\x1b\x01", {extended(30, kCtrlAlt)}},
        {"\x1b[", {extended(26, kAlt)}},  // resolved when no more bytes come
        {"\x1bO", {extended(24, kAlt)}},
        {"\x1b\x1b[A", {extended(152, kAlt)}},
        {"\x1b!", {silent(PhysicalKey::other, kAlt)}},  // no PC code
        {"\x1b\xC3\xA4", {silent(PhysicalKey::other, kAlt)}},
    });
}

// In a run of escapes the last one may still belong to what follows, and those before it are key
// presses: two escapes and 'x' are Esc and then Alt+X. A complete sequence after two escapes is
// different, as ESC ESC [ A is a single Alt+Up.
TEST(KeyDecoder, EscapeKeyPresses) {
    expect_cases({
        {"\x1b", {character(27)}},
        {"\x1b\x1b", {character(27), character(27)}},
        {"\x1b\x1b\x1b", {character(27), character(27), character(27)}},
        {"\x1b\x1bx", {character(27), extended(45, kAlt)}},
        {"\x1b\x1b[", {character(27), extended(26, kAlt)}},
    });
}

TEST(KeyDecoder, ALoneEscapeWaitsForTheFlush) {
    host::KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(bytes_of("\x1b")).keys.empty());
    EXPECT_TRUE(decoder.waiting_for_more());
    EXPECT_EQ(decoder.flush().keys, std::vector{character(27)});
    EXPECT_FALSE(decoder.waiting_for_more());
    // The first flush used up the pending escape, so a second one must not deliver it again.
    EXPECT_TRUE(decoder.flush().keys.empty());

    // Without a flush between them, the rest of a sequence completes it.
    EXPECT_TRUE(decoder.feed(bytes_of("\x1b")).keys.empty());
    EXPECT_EQ(decoder.feed(bytes_of("[A")).keys, std::vector{extended(72)});
    EXPECT_FALSE(decoder.waiting_for_more());
}

// A sequence without a meaning is consumed up to its final byte, so its parameters do not leak out
// as typed characters: from ESC [ 99 ~ a just the 'a' remains. A control character or a new escape
// inside a sequence ends it early and is then handled for itself, except CAN, which yields no key.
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
        {"\x1b[1;\r", {character(13)}},  // a key cuts the sequence short
        {"\x1b[1;\x1b[B", {extended(80)}},
        {"\x1b[1;\x18"
         "c",
         {character('c')}},  // CAN abandons it
        {"\x1b[1;5", {}},    // unfinished when the bytes stop
        {"\x1b[[", {}},
        {"\x1b[[Z", {}},
        {"\x1b[1?A", {}},  // a marker in the wrong place
    });
}

TEST(KeyDecoder, OverlongSequencesAreConsumedWithoutEffect) {
    host::KeyDecoder decoder;
    std::string parameters = "\x1b[";
    // This makes 800,000 bytes of parameters without a final byte. The decoder has to stay inside
    // the sequence for all of them, or the tail would show up as typed digits.
    for (int i = 0; i < 100000; ++i) {
        parameters += "12345:1;";
    }
    EXPECT_TRUE(decoder.feed(bytes_of(parameters)).keys.empty());
    EXPECT_TRUE(decoder.waiting_for_more());
    EXPECT_TRUE(decoder.feed(bytes_of("u")).keys.empty());
    EXPECT_FALSE(decoder.waiting_for_more());
    EXPECT_EQ(decoder.feed(bytes_of("\x1b[A")).keys, std::vector{extended(72)});

    // A number too large for any key: the key code stops at its limit and means nothing.
    EXPECT_TRUE(decode("\x1b[" + std::string(5000, '9') + "u").empty());
    // The same limit matters for the modifier parameter: an oversized number must not wrap round
    // to a valid modifier and turn this into a cursor key.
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

TEST(KeyDecoder, EverySplitDecodesAsOneFeed) {
    const Decoded whole = decode_all(kMixedInput);
    // The input exercises what it should.
    ASSERT_EQ(whole.keys.size(), 32U);
    // The 32 keys leave no room for the three reports in the input: ESC [ ? 31 u is expected as a
    // flags reply of 31 and not as a key. The closing four escapes and 'b' count as four keys,
    // three times Esc and then Alt+B.
    ASSERT_EQ(whole.kitty_flags_replies, std::vector<unsigned>{31});
    ASSERT_TRUE(whole.other_reply);
    for (std::size_t split = 0; split <= kMixedInput.size(); ++split) {
        host::KeyDecoder decoder;
        Decoded parts;
        collect(decoder.feed(bytes_of(kMixedInput.substr(0, split))), parts);
        collect(decoder.feed(bytes_of(kMixedInput.substr(split))), parts);
        // The flush comes after both parts. One between them would settle a sequence cut behind
        // its escape as an Esc key and make the results differ.
        collect(decoder.flush(), parts);
        EXPECT_EQ(parts, whole) << "split at " << split;
    }
    host::KeyDecoder decoder;
    Decoded bytewise;
    // The loop above makes one cut at a time; here every byte is a feed of its own, so a sequence
    // must survive several cuts in a row.
    for (const char c : kMixedInput) {
        collect(decoder.feed(bytes_of(std::string_view(&c, 1))), bytewise);
    }
    collect(decoder.flush(), bytewise);
    EXPECT_EQ(bytewise, whole);
}

TEST(KeyDecoder, RandomBytesNeverBreakTheDecoder) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(20240607);
    // Mostly bytes that sequences are made of, so that the parser goes everywhere.
    constexpr std::string_view kSequenceBytes = "\x1b\x1b[[O;;:?>0123456789uu~ABPRZc[$\x18\xC3\xE2";
    std::string garbage;
    for (int i = 0; i < 200000; ++i) {
        // About one byte in three is arbitrary, the rest come from the list, where repeated
        // entries such as the escape are drawn more often. The value is taken from the bits above
        // the lowest eight.
        const auto pick = random();
        garbage += pick % 3 == 0 ? static_cast<char>(pick >> 8)
                                 : kSequenceBytes[(pick >> 8) % kSequenceBytes.size()];
    }
    const Decoded whole = decode_all(garbage);
    EXPECT_LE(whole.keys.size(), garbage.size());

    host::KeyDecoder decoder;
    Decoded chunked;
    for (std::size_t at = 0; at < garbage.size();) {
        // Pieces are 1 to 17 bytes long, cut to what is left; the minimum of 1 keeps the loop
        // moving.
        const std::size_t length = std::min<std::size_t>(1 + random() % 17, garbage.size() - at);
        collect(decoder.feed(bytes_of(std::string_view(garbage).substr(at, length))), chunked);
        at += length;
    }
    collect(decoder.flush(), chunked);
    EXPECT_EQ(chunked.keys, whole.keys);
    EXPECT_FALSE(decoder.waiting_for_more());
    // Whatever the garbage ended in, the flush must leave the decoder ready for an ordinary key.
    EXPECT_EQ(decoder.feed(bytes_of("\x1b[A")).keys, std::vector{extended(72)});
}

}  // namespace
