/*
 * Checks the console text functions by value: length, substring, search, concatenation,
 * one-character texts and comparison. The tests with tables walk their cases in a loop and build
 * the operands from byte views, so that texts with NUL bytes keep their full length. The last test
 * covers refusals instead: arguments out of range must raise a RunTimeError with number 5, located
 * in the texts group. The tests share no state, so they can run in any order.
 */
#include "console/text_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "console/error_location.h"
#include "console/run_time_error.h"

namespace {

using namespace std::string_view_literals;
using console::Integer;
using console::Text;

Text text(std::string_view bytes) {
    return Text(bytes);
}

TEST(TextOperations, Length) {
    EXPECT_EQ(console::text_length(Text{}), 0);
    EXPECT_EQ(console::text_length(text("528")), 3);
    // The sv suffix carries the length of the literal, 2. Without it the conversion from a C
    // string would stop at the leading NUL and give an empty text.
    EXPECT_EQ(console::text_length(text("\0H"sv)), 2);
    EXPECT_EQ(console::text_length(Text(std::string(32767, 'x'))), 32767);
}

struct MidCase {
    std::string_view text;
    Integer start;
    Integer count;
    std::string_view expected;
};

TEST(TextOperations, MidText) {
    // Start counts from 1. A start past the end gives an empty text, not an error, and a count
    // past the end is cut: start 2, count 5 of "abc" gives "bc". With start and count both 32767
    // their sum is 65534, more than a signed 16-bit number holds, and the result must still be
    // empty.
    const MidCase cases[] = {
        {"abc", 1, 1, "a"},        {"abc", 2, 1, "b"},       {"abc", 3, 1, "c"}, {"abc", 4, 1, ""},
        {"abc", 2, 5, "bc"},       {"abc", 1, 3, "abc"},     {"abc", 2, 0, ""},  {"", 1, 1, ""},
        {"abc", 32767, 32767, ""}, {"a\0c"sv, 2, 1, "\0"sv},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::mid_text(text(c.text), c.start, c.count).bytes(), c.expected)
            << c.text << " " << c.start << " " << c.count;
    }
}

struct FindCase {
    std::string_view text;
    std::string_view pattern;
    Integer expected;
};

TEST(TextOperations, FindText) {
    // The result is the position counted from 1, and 0 means not found. An empty pattern is found
    // at 1 in a text with characters but gives 0 in an empty one. "aab" needs a second attempt:
    // "ab" fails at position 1 on its second character and matches at 2.
    const FindCase cases[] = {
        {"0123456789", "7", 8}, {"0123456789", "0", 1}, {"0123456789", "9", 10},
        {"0123456789", "a", 0}, {"0123456789", "", 1},  {"", "", 0},
        {"", "7", 0},           {"12", "123", 0},       {"abcabc", "ca", 3},
        {"abc", "B", 0},        {"aab", "ab", 2},       {"x\0y"sv, "\0"sv, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::find_text(text(c.text), text(c.pattern)), c.expected)
            << c.text << " / " << c.pattern;
    }
}

TEST(TextOperations, ConcatKeepsTheDigitsInTheOrderAppended) {
    Text digits;
    // Looping over the view visits the four digits only; looping over the plain literal would also
    // append its terminating NUL.
    for (const char digit : "1028"sv) {
        digits = console::concat_text(digits, console::char_text(digit));
    }
    EXPECT_EQ(digits.bytes(), "1028");
    EXPECT_EQ(console::concat_text(Text{}, Text{}).bytes(), "");
    EXPECT_EQ(console::concat_text(text("ab"), text("\0c"sv)).bytes(), "ab\0c"sv);
    // 32766 + 1 = 32767 is the longest result accepted; one byte more is refused in the last test.
    const Text longest = console::concat_text(Text(std::string(32766, 'x')), text("y"));
    EXPECT_EQ(longest.size(), 32767U);
    EXPECT_EQ(longest[32766], 'y');
}

TEST(TextOperations, CharText) {
    EXPECT_EQ(console::char_text(13).bytes(), "\r");
    EXPECT_EQ(console::char_text(27).bytes(), "\x1b");
    // Code 0 gives a text of one NUL byte, which is not the empty text.
    EXPECT_EQ(console::char_text(0).bytes(), "\0"sv);
    EXPECT_EQ(console::char_text(255).bytes(), "\xff");
}

struct EqualCase {
    std::string_view left;
    std::string_view right;
    bool equal;
};

TEST(TextOperations, TextsEqual) {
    const EqualCase cases[] = {
        {"", "", true},
        {"\x1b", "\x1b", true},
        {"\r", "\x1b", false},
        {"", "\r", false},
        {"\r", "", false},
        // An extended key's text, 0 and its key code, equals no one-character text.
        {"\0\x48"sv, "\0"sv, false},
        {"\0\x48"sv, "\x48", false},
        {"\0\x1b"sv, "\x1b", false},
        {"\0\x48"sv, "\0\x48"sv, true},
        {"ab", "aB", false},
        {"abc", "abd", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::texts_equal(text(c.left), text(c.right)),
                  c.equal ? console::truth_true : console::truth_false)
            << c.left << " / " << c.right;
    }
    // The same comparison with the right side made by char_text: the two bytes 0 and 27 must not
    // equal the single byte 27.
    EXPECT_EQ(console::texts_equal(text("\0\x1b"sv), console::char_text(27)), console::truth_false);
}

struct IllegalCall {
    const char* name;
    std::function<void()> call;
};

TEST(TextOperations, ArgumentsOutOfRangeAreIllegalFunctionCalls) {
    const Text full(std::string(32767, 'x'));
    // Start 0 is refused even for an empty text with count 0, where there is nothing to take.
    // Joining the full text to itself needs 65534 bytes, which would turn into -2 in a signed
    // 16-bit sum, so a limit check made on such a sum would let it pass.
    const IllegalCall cases[] = {
        {"mid_text start 0", [] { console::mid_text(text("abc"), 0, 1); }},
        {"mid_text start -1", [] { console::mid_text(text("abc"), -1, 1); }},
        {"mid_text count -1", [] { console::mid_text(text("abc"), 1, -1); }},
        {"mid_text of empty, start 0", [] { console::mid_text(Text{}, 0, 0); }},
        {"concat_text past 32767", [&full] { console::concat_text(full, text("y")); }},
        {"concat_text of two halves", [&full] { console::concat_text(full, full); }},
        {"char_text -1", [] { console::char_text(-1); }},
        {"char_text 256", [] { console::char_text(256); }},
    };
    // An exception of another type is not caught here: it leaves the loop and fails the test, and
    // the cases after it do not run.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << " raised no error";
        } catch (const console::RunTimeError& error) {
            EXPECT_EQ(error.number(), 5) << c.name;
            EXPECT_EQ(error.where().segment,
                      static_cast<std::uint16_t>(console::error_location::Group::texts))
                << c.name;
        }
    }
}

}  // namespace
