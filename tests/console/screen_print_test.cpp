// The print operations: the writing rule, the full row, the fit rule, the number layouts
// and the printer echo.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "console/screen.h"
#include "screen_test_support.h"

namespace console {
namespace {

using namespace screen_test;

// Viewport 1-24, cursor at (5, start column), one print; what rows 5 to 7 show after it.
struct PrintCase {
    const char* name;
    // Columns count from 1. The cases start between 1 and 80, because locate refuses 0 and 81;
    // column 81 appears only in results, after a character has gone into column 80.
    int start_column;
    std::function<void(Screen&)> print;
    // Trailing blanks may be left out, because the test pads the text to a whole row. Leading
    // blanks count: a text that starts in column 77 needs 76 of them.
    std::string row_5;
    std::string row_6;
    // Column 81 means a full row whose wrap is still pending: the cursor stays on that row until a
    // further character or a line end moves it.
    Position cursor_after;
    // The default lets cases that end by row 6 leave this out. It has to follow the fields without
    // a default, since the cases fill the struct by position.
    std::string row_7 = "";
    // GoogleTest finds this overload by argument-dependent lookup and shows the case name when a
    // check fails, not a dump of the struct's bytes.
    friend void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.name; }
};

class PrintPlacement : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintPlacement, WritesWhereTheRulesSay) {
    const PrintCase& c = GetParam();
    Screen screen;
    // Row 5 lies well inside the viewport, so even the longest case, which ends in row 7, does not
    // reach the bottom row and scroll.
    screen.locate(5, c.start_column);
    c.print(screen);
    // After padding, a printed trailing blank looks the same as an untouched cell. The cursor
    // check below tells them apart: " 528 " printed from column 1 must leave column 6, not 5.
    EXPECT_EQ(row_text(screen, 5), padded(c.row_5));
    EXPECT_EQ(row_text(screen, 6), padded(c.row_6));
    EXPECT_EQ(row_text(screen, 7), padded(c.row_7));
    EXPECT_EQ(cursor_of(screen), c.cursor_after);
    for (int row = 1; row <= screen_rows; ++row) {
        if (row < 5 || row > 7) {
            EXPECT_EQ(row_text(screen, row), padded("")) << "row " << row;
        }
    }
}

// These are 41 characters with the leading blank, so a number printed straight after them starts
// in column 42.
const std::string pio_report = " Die Adresse der PIO-Karte lautet dezimal";
// The name gives the column where the print starts, so the string holds one blank fewer: 75 here,
// and likewise 76 and 79 in the next two.
const std::string columns_76 = std::string(75, ' ');
const std::string columns_77 = std::string(76, ' ');
const std::string columns_80 = std::string(79, ' ');
// The parentheses matter: with braces the character-list constructor would be chosen and the
// string would have two characters.
const std::string hundred(100, 'h');

// Texts and integers move to a new row first when they do not fit in the rest of the current one.
// " 528 " has five characters: from column 76 it ends in column 80 and stays, from 77 it would
// need column 81 and moves. In column 1 there is no better row to move to, so 100 characters wrap
// after 80; from column 2 they start in row 6 and end in row 7. A picture skips this rule and
// splits: "35" from column 80 puts 3 in row 5 and 5 in row 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintPlacement,
    ::testing::Values(PrintCase{"pio_report_then_base",
                                1,
                                [](Screen& s) {
                                    s.print_text(pio_report, false);
                                    // The five characters of " 528 " fill columns 42 to 46, so the
                                    // number fits behind the text, and the line end then moves the
                                    // cursor to (6, 1).
                                    s.print_integer(528, true);
                                },
                                pio_report + " 528 ",
                                "",
                                {6, 1}},
                      PrintCase{"integer_needs_new_row_at_77",
                                77,
                                [](Screen& s) { s.print_integer(528, false); },
                                "",
                                " 528 ",
                                {6, 6}},
                      PrintCase{"integer_just_fits_at_76",
                                76,
                                [](Screen& s) { s.print_integer(528, false); },
                                columns_76 + " 528 ",
                                "",
                                {5, 81}},
                      PrintCase{"text_just_fits_at_77",
                                77,
                                [](Screen& s) { s.print_text("abcd", false); },
                                columns_77 + "abcd",
                                "",
                                {5, 81}},
                      PrintCase{"text_one_too_long_at_77",
                                77,
                                [](Screen& s) { s.print_text("abcde", false); },
                                "",
                                "abcde",
                                {6, 6}},
                      PrintCase{"long_text_at_column_1_wraps",
                                1,
                                [](Screen& s) { s.print_text(hundred, false); },
                                std::string(80, 'h'),
                                std::string(20, 'h'),
                                {6, 21}},
                      PrintCase{"long_text_at_column_2_starts_a_row",
                                2,
                                [](Screen& s) { s.print_text(hundred, false); },
                                "",
                                std::string(80, 'h'),
                                {7, 21},
                                std::string(20, 'h')},
                      PrintCase{"eighty_characters_leave_column_81",
                                1,
                                [](Screen& s) { s.print_text(std::string(80, 'x'), false); },
                                std::string(80, 'x'),
                                "",
                                {5, 81}},
                      PrintCase{"line_end_on_full_row_advances_once",
                                1,
                                [](Screen& s) { s.print_text(std::string(80, 'x'), true); },
                                std::string(80, 'x'),
                                "",
                                {6, 1}},
                      PrintCase{"character_after_full_row_goes_to_next_row",
                                1,
                                [](Screen& s) {
                                    // This leaves the cursor at (5, 81) with the wrap pending,
                                    // which the second print has to resolve.
                                    s.print_text(std::string(80, 'x'), false);
                                    s.print_text("y", false);
                                },
                                std::string(80, 'x'),
                                "y",
                                {6, 2}},
                      PrintCase{"empty_text_on_full_row_stays",
                                1,
                                [](Screen& s) {
                                    s.print_text(std::string(80, 'x'), false);
                                    // An empty text has no character to place, so it must not
                                    // trigger the pending wrap.
                                    s.print_text("", false);
                                },
                                std::string(80, 'x'),
                                "",
                                {5, 81}},
                      PrintCase{"empty_text_with_line_end",
                                10,
                                [](Screen& s) { s.print_text("", true); },
                                "",
                                "",
                                {6, 1}},
                      PrintCase{"picture_has_no_fit_rule",
                                80,
                                [](Screen& s) { s.print_formatted("##", 35); },
                                columns_80 + "3",
                                "5",
                                {6, 2}},
                      PrintCase{"picture_never_ends_the_line",
                                79,
                                [](Screen& s) { s.print_formatted("##", 16); },
                                std::string(78, ' ') + "16",
                                "",
                                {5, 81}},
                      PrintCase{"items_follow_each_other",
                                1,
                                [](Screen& s) {
                                    // The three prints take columns 1 to 5, 6 to 8 ("-7" and its
                                    // trailing blank) and 9 to 10 (" 9"), so the cursor ends in
                                    // column 11.
                                    s.print_text("Basis", false);
                                    s.print_integer(-7, false);
                                    s.print_formatted("##", 9);
                                },
                                "Basis-7  9",
                                "",
                                {5, 11}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    std::function<void(Screen&)> print;
    // The exact output with its leading and trailing blanks; its length also gives the expected
    // cursor column.
    std::string written;
    friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
};

class NumberLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(NumberLayout, WritesExactlyTheseCharactersAndStopsAfterThem) {
    const LayoutCase& c = GetParam();
    Screen screen;
    // Column 10 leaves room for the longest layout, seven characters in columns 10 to 16, so
    // neither the fit rule nor a wrap interferes.
    screen.locate(3, 10);
    c.print(screen);
    EXPECT_EQ(row_text(screen, 3), padded(std::string(9, ' ') + c.written));
    // This check proves the trailing blank, which the padded row cannot show: " 528 " has five
    // characters, so the cursor must stand in column 15.
    EXPECT_EQ(cursor_of(screen), (Position{3, 10 + static_cast<int>(c.written.size())}));
}

// An integer is written as a minus sign or a blank, the digits and one trailing blank. A picture
// gives one place per '#', right-aligned, with the minus sign taking a place: -5 fills "##". A
// number that needs more places is written in full behind a '%', so -10 becomes "%-10".
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberLayout,
    ::testing::Values(
        LayoutCase{"integer_528", [](Screen& s) { s.print_integer(528, false); }, " 528 "},
        LayoutCase{"integer_0", [](Screen& s) { s.print_integer(0, false); }, " 0 "},
        LayoutCase{"integer_min", [](Screen& s) { s.print_integer(-32768, false); }, "-32768 "},
        LayoutCase{"integer_max", [](Screen& s) { s.print_integer(32767, false); }, " 32767 "},
        LayoutCase{"integer_minus_1", [](Screen& s) { s.print_integer(-1, false); }, "-1 "},
        LayoutCase{"picture_5", [](Screen& s) { s.print_formatted("##", 5); }, " 5"},
        LayoutCase{"picture_16", [](Screen& s) { s.print_formatted("##", 16); }, "16"},
        LayoutCase{"picture_35", [](Screen& s) { s.print_formatted("##", 35); }, "35"},
        LayoutCase{"picture_99", [](Screen& s) { s.print_formatted("##", 99); }, "99"},
        LayoutCase{"picture_0", [](Screen& s) { s.print_formatted("##", 0); }, " 0"},
        LayoutCase{"picture_minus_5", [](Screen& s) { s.print_formatted("##", -5); }, "-5"},
        LayoutCase{"picture_minus_9", [](Screen& s) { s.print_formatted("##", -9); }, "-9"},
        LayoutCase{"picture_100", [](Screen& s) { s.print_formatted("##", 100); }, "%100"},
        LayoutCase{"picture_minus_10", [](Screen& s) { s.print_formatted("##", -10); }, "%-10"},
        LayoutCase{"picture_min", [](Screen& s) { s.print_formatted("##", -32768); }, "%-32768"},
        LayoutCase{"wider_picture", [](Screen& s) { s.print_formatted("####", 35); }, "  35"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintText, CellsTakeTheBytesAsTheyAre) {
    Screen screen;
    // Each hex escape is ended by the next backslash. A plain hex digit directly after one would
    // be read as part of it.
    screen.print_text("\x9A\x81\x84\x94\xFF", false);
    // Unsigned bytes are needed here: where char is signed, 0x9A held in a char would be negative
    // and would not equal the cell's value.
    const std::uint8_t expected[] = {0x9A, 0x81, 0x84, 0x94, 0xFF};
    for (int column = 1; column <= 5; ++column) {
        EXPECT_EQ(screen.cell(1, column).character, expected[column - 1]);
    }
}

// What the printer receives ("\n" for a line end), and that the screen shows the same.
struct EchoCase {
    const char* name;
    // This matters where the end of the row is involved: 77 makes " 528 " move to a new row, 79
    // makes "%100" wrap.
    int start_column;
    std::function<void(Screen&)> print;
    std::string sent;
    friend void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.name; }
};

class PrinterEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(PrinterEcho, SendsEveryPrintedCharacterAndLineEnd) {
    const EchoCase& c = GetParam();
    Screen screen;
    RecordingEcho echo;
    screen.locate(2, c.start_column);
    // The screen gets a pointer to the local recorder, so the recorder has to exist for as long as
    // the screen prints through it.
    screen.set_echo(&echo);
    c.print(screen);
    EXPECT_EQ(echo.sent, c.sent);
}

// A line end made by the fit rule is sent, and it comes before the number: "\n 528 ". A wrap at
// column 80 is not sent: 81 characters with a line end give a single "\n", at the very end.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterEcho,
    ::testing::Values(
        EchoCase{"text_with_line_end", 1, [](Screen& s) { s.print_text("Test", true); }, "Test\n"},
        EchoCase{"text_without_line_end", 1, [](Screen& s) { s.print_text("Test", false); },
                 "Test"},
        EchoCase{"integer", 1, [](Screen& s) { s.print_integer(-12, true); }, "-12 \n"},
        EchoCase{"picture", 1, [](Screen& s) { s.print_formatted("##", 7); }, " 7"},
        EchoCase{"fit_rule_line_end", 77, [](Screen& s) { s.print_integer(528, false); },
                 "\n 528 "},
        EchoCase{"wrap_sends_no_line_end", 79, [](Screen& s) { s.print_formatted("##", 100); },
                 "%100"},
        EchoCase{"long_text_wrap", 1, [](Screen& s) { s.print_text(std::string(81, 'w'), true); },
                 std::string(81, 'w') + "\n"},
        EchoCase{"empty_line", 5, [](Screen& s) { s.print_text("", true); }, "\n"},
        // The line input's own building blocks are never echoed.
        EchoCase{"line_input_blocks_silent", 1,
                 [](Screen& s) {
                     // These two calls change the screen directly, without a print operation, so
                     // the recorder must stay empty.
                     s.write_character('a');
                     s.new_line();
                 },
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterEcho, StopsWhenSwitchedOff) {
    Screen screen;
    RecordingEcho echo;
    screen.set_echo(&echo);
    screen.print_text("an", false);
    // A null pointer detaches the printer. From here on neither the characters nor the line end of
    // the next print may reach the recorder.
    screen.set_echo(nullptr);
    screen.print_text("aus", true);
    EXPECT_EQ(echo.sent, "an");
    // The screen carries on where it was: "aus" follows "an" from column 3, although the printer
    // received only "an".
    EXPECT_EQ(row_text(screen, 1), padded("anaus"));
}

}  // namespace
}  // namespace console
