// The shown cursor, texts on the standard output, the cursor display, the version count
// and the function-key row.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "console/screen.h"
#include "screen_test_support.h"

namespace console {
namespace {

using namespace screen_test;

// From a blank screen with the viewport 8-20: a sequence of operations and where the
// shown cursor stands afterwards.
struct ShownCursorCase {
    const char* name;
    // Runs after the common preparation, so a case starts with the cursor at (15, 40) unless it
    // places it anew.
    std::function<void(Screen&)> steps;
    Position shown_after;
    // Lets the test framework print the case by its name; without it the parameter would show up
    // as raw bytes.
    friend void PrintTo(const ShownCursorCase& c, std::ostream* out) { *out << c.name; }
};

class ShownCursor : public ::testing::TestWithParam<ShownCursorCase> {};

// The screen keeps two positions: the console cursor, where the next character goes, and the shown
// cursor, where a person last saw it. An expected (15, 40) therefore means that the shown cursor
// stayed behind.
TEST_P(ShownCursor, FollowsPlacementsAndLineEndsNotHiddenWriting) {
    const ShownCursorCase& c = GetParam();
    Screen screen;
    // Must come before locate, because setting the viewport puts the cursor at the start of its
    // top row.
    screen.set_text_viewport(8, 20);
    screen.locate(15, 40);
    c.steps(screen);
    EXPECT_EQ(shown_cursor_of(screen), c.shown_after);
}

// Placing the cursor, clearing the screen, setting the viewport and ending a line move the shown
// cursor in any state. Writing characters moves it only while an entry is being read or the cursor
// has been made visible.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownCursor,
    ::testing::Values(
        ShownCursorCase{"clear_screen", [](Screen& s) { s.clear_screen(); }, {8, 1}},
        ShownCursorCase{
            "set_text_viewport", [](Screen& s) { s.set_text_viewport(11, 20); }, {11, 1}},
        ShownCursorCase{"locate", [](Screen& s) { s.locate(12, 9, 0); }, {12, 9}},
        ShownCursorCase{"locate_row_25", [](Screen& s) { s.locate(25, 1); }, {25, 1}},
        ShownCursorCase{"hidden_characters_leave_it",
                        [](Screen& s) {
                            // The third argument 0 hides the cursor, so the three outputs that
                            // follow move the console cursor alone.
                            s.locate(12, 9, 0);
                            s.print_formatted("##", 3);
                            s.print_text("abc", false);
                            s.print_integer(7, false);
                        },
                        {12, 9}},
        ShownCursorCase{"hidden_wrap_leaves_it",
                        [](Screen& s) {
                            // From column 79 even the three digits of 100 run past column 80.
                            // Wrapping is not a line end in this sense, so the shown cursor stays.
                            s.locate(12, 79);
                            s.print_formatted("##", 100);
                        },
                        {12, 79}},
        ShownCursorCase{"item_line_end",
                        [](Screen& s) {
                            s.locate(12, 9);
                            // The final true asks for a line end, and it is this that takes the
                            // shown cursor to (13, 1), not the three letters.
                            s.print_text("abc", true);
                        },
                        {13, 1}},
        ShownCursorCase{"fit_rule_line_end",
                        [](Screen& s) {
                            // The number does not fit the rest of the row, so a line end comes
                            // before it. That moves the shown cursor to (13, 1); the digits
                            // written afterwards do not move it on.
                            s.locate(12, 78);
                            s.print_integer(528, false);
                        },
                        {13, 1}},
        ShownCursorCase{"line_input_line_end", [](Screen& s) { s.new_line(); }, {16, 1}},
        ShownCursorCase{"hidden_line_input_writing",
                        [](Screen& s) {
                            // Outside an entry neither writing a character nor move_cursor touches
                            // the shown cursor, unlike locate.
                            s.write_character('a');
                            s.move_cursor(10, 3);
                        },
                        {15, 40}},
        ShownCursorCase{"showing_the_reading_cursor",
                        [](Screen& s) {
                            s.move_cursor(10, 3);
                            // Starting an entry brings the shown cursor to the console cursor,
                            // here to the place set by the hidden move.
                            s.show_reading_cursor(CursorShape::underline);
                        },
                        {10, 3}},
        ShownCursorCase{"echo_while_reading",
                        [](Screen& s) {
                            // From here on each character takes the shown cursor along: two of
                            // them lead from column 40 to 42.
                            s.show_reading_cursor(CursorShape::underline);
                            s.write_character('5');
                            s.write_character('2');
                        },
                        {15, 42}},
        ShownCursorCase{"echo_wrap_while_reading",
                        [](Screen& s) {
                            // The first letter fills column 80, the second wraps to column 1 of
                            // row 13 and leaves the cursor in column 2.
                            s.locate(12, 80);
                            s.show_reading_cursor(CursorShape::lower_half);
                            s.write_character('a');
                            s.write_character('b');
                        },
                        {13, 2}},
        ShownCursorCase{"stepping_back_while_reading",
                        [](Screen& s) {
                            s.locate(12, 1);
                            s.show_reading_cursor(CursorShape::underline);
                            // Stepping back from column 1 leads to column 80 of the row above.
                            s.step_cursor_back();
                        },
                        {11, 80}},
        ShownCursorCase{"writing_after_the_entry",
                        [](Screen& s) {
                            s.show_reading_cursor(CursorShape::underline);
                            s.write_character('1');
                            // Ends the following, not the position: the shown cursor stays in
                            // column 41, behind the 1, while the 2 is written past it.
                            s.hide_reading_cursor();
                            s.write_character('2');
                        },
                        {15, 41}},
        ShownCursorCase{"visible_cursor_follows_characters",
                        [](Screen& s) {
                            // The third argument 1 makes the cursor visible, so it follows the two
                            // letters from column 9 to 11 without an entry.
                            s.locate(12, 9, 1);
                            s.print_text("ab", false);
                        },
                        {12, 11}}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts on the standard output: from the shown cursor, not confined to the viewport.
struct OutputCase {
    const char* name;
    int top;
    int bottom;
    Position located;  // placed with locate, so the shown cursor stands there too
    // Written as they are, so a line end has to be spelled out as carriage return and line feed.
    std::string bytes;
    std::string letters_after;  // each row's fill letter, '.' blank, '?' written into
    Position shown_after;
    // The console cursor, which differs from the shown one wherever text was written after the
    // last line end.
    Position cursor_after;
    friend void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }
};

// This output starts at the shown cursor and may use all 25 rows, whereas the console cursor it
// drags along is held to the viewport.
class ConsoleOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ConsoleOutput, WritesFromTheShownCursorAndMovesTheCursorAtLineEnds) {
    const OutputCase& c = GetParam();
    Screen screen;
    // Row 1 is filled with A and row 25 with Y, so the place in the string of letters is the row
    // number, and scrolling shows as the letters moving one place to the left.
    fill_rows_with_letters(screen);
    screen.set_text_viewport(c.top, c.bottom);
    screen.set_color(15, 0);
    // Comes last because setting the viewport moves the cursor too.
    screen.locate(c.located.row, c.located.column);
    // Taken after all the preparation, so that the comparison below covers the output alone.
    const ConsoleState before = screen.state();
    screen.write_console_output(c.bytes);
    EXPECT_EQ(row_letters(screen), c.letters_after);
    EXPECT_EQ(shown_cursor_of(screen), c.shown_after);
    EXPECT_EQ(cursor_of(screen), c.cursor_after);
    // With the two cursor fields put back to their old values, one comparison covers the rest of
    // the state, including fields added to it later.
    ConsoleState rest = screen.state();
    rest.cursor_row = before.cursor_row;
    rest.cursor_column = before.cursor_column;
    EXPECT_EQ(rest, before) << "only the cursor of the console state may change";
}

// A line feed takes the console cursor to column 1 of the next row, but no lower than the
// viewport: from row 20 of 8-20, two of them bring the output to row 22 and leave the cursor at
// (20, 1). A cursor on row 25, below that viewport, is brought back to row 20. Wrapping after
// column 80 and a lone carriage return leave the console cursor alone. Going past row 25 scrolls
// all the rows, even those outside the viewport, so text written on row 25 before the scroll ends
// up on row 24.
INSTANTIATE_TEST_SUITE_P(Cases, ConsoleOutput,
                         ::testing::Values(OutputCase{"text_without_line_end",
                                                      8,
                                                      20,
                                                      {12, 9},
                                                      "*Break*",
                                                      "ABCDEFGHIJK?MNOPQRSTUVWXY",
                                                      {12, 16},
                                                      {12, 9}},
                                           OutputCase{"line_ends_inside_viewport",
                                                      8,
                                                      20,
                                                      {12, 9},
                                                      "\r\nreport\r\n\r\nprompt\r\n",
                                                      "ABCDEFGHIJKL?N?PQRSTUVWXY",
                                                      {16, 1},
                                                      {16, 1}},
                                           OutputCase{"cursor_stays_on_viewport_bottom",
                                                      8,
                                                      20,
                                                      {20, 5},
                                                      "\r\nab\r\ncd",
                                                      "ABCDEFGHIJKLMNOPQRST??WXY",
                                                      {22, 3},
                                                      {20, 1}},
                                           OutputCase{"line_feed_on_row_25_scrolls_all_rows",
                                                      1,
                                                      25,
                                                      {25, 1},
                                                      "\r\nxyz",
                                                      "BCDEFGHIJKLMNOPQRSTUVWXY?",
                                                      {25, 4},
                                                      {25, 1}},
                                           OutputCase{"from_row_25_below_viewport",
                                                      8,
                                                      20,
                                                      {25, 10},
                                                      "ab\r\ncd",
                                                      "BCDEFGHIJKLMNOPQRSTUVWX??",
                                                      {25, 3},
                                                      {20, 1}},
                                           OutputCase{"wrap_after_column_80",
                                                      1,
                                                      24,
                                                      {3, 79},
                                                      "abcd",
                                                      "AB??EFGHIJKLMNOPQRSTUVWXY",
                                                      {4, 3},
                                                      {3, 79}},
                                           OutputCase{"wrap_on_row_25_scrolls_all_rows",
                                                      1,
                                                      24,
                                                      {25, 80},
                                                      "ab",
                                                      "BCDEFGHIJKLMNOPQRSTUVWX??",
                                                      {25, 2},
                                                      {25, 80}},
                                           OutputCase{"carriage_return_alone_keeps_the_cursor",
                                                      8,
                                                      20,
                                                      {12, 9},
                                                      "abc\rX",
                                                      "ABCDEFGHIJK?MNOPQRSTUVWXY",
                                                      {12, 2},
                                                      {12, 9}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleOutput, CellsInCurrentAttributeAndTheBellLeavesNoMark) {
    Screen screen;
    // Gives attribute 0x70: foreground 0, and background 15 kept as 7.
    screen.set_color(0, 15);
    screen.locate(4, 1);
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    screen.write_console_output(
        "a\x07"
        "b");
    // The b stands directly behind the a, so the bell takes up no cell.
    EXPECT_EQ(row_text(screen, 4), padded("ab"));
    EXPECT_EQ(screen.cell(4, 1).attribute, 0x70);
    EXPECT_EQ(screen.cell(4, 2).attribute, 0x70);
    // The cell behind the text keeps the attribute of a blank screen, so the colour goes no
    // further than the characters.
    EXPECT_EQ(screen.cell(4, 3).attribute, 0x07);
}

TEST(ConsoleOutput, ErrorReportLayoutBelowTheShownCursor) {
    Screen screen;
    screen.set_text_viewport(1, 25);
    // With the cursor hidden, the number printed next leaves the shown cursor at (12, 9), and the
    // report starts from there.
    screen.locate(12, 9, 0);
    screen.print_formatted("##", 3);
    // The leading line end takes the report off row 12; without it the text would overwrite the
    // number.
    screen.write_console_output("\r\nIllegal function call\r\n");
    // The report before it ended on row 14, so this line end leaves that row blank and puts the
    // prompt on row 15.
    screen.write_console_output("\r\nHit any key to return to system");
    screen.write_console_output("\r\n");
    // The two-place field starts in column 9: eight blanks, then a space and the 3.
    EXPECT_EQ(row_text(screen, 12), padded(std::string(8, ' ') + " 3"));
    EXPECT_EQ(row_text(screen, 13), padded("Illegal function call"));
    EXPECT_EQ(row_text(screen, 14), padded(""));
    EXPECT_EQ(row_text(screen, 15), padded("Hit any key to return to system"));
    EXPECT_EQ(shown_cursor_of(screen), (Position{16, 1}));
    // Four line feeds lead from row 12 to row 16, and in a viewport of all 25 rows both cursors
    // make the same way.
    EXPECT_EQ(cursor_of(screen), (Position{16, 1}));
}

TEST(CursorDisplay, ShownOnlyWhileReadingOrAtTheEnd) {
    Screen screen;
    screen.locate(12, 30);
    // While the cursor is hidden the display is the default value, without the position (12, 30),
    // so two hidden displays compare equal wherever the cursor is.
    EXPECT_EQ(screen.cursor_display(), CursorDisplay{});

    screen.show_reading_cursor(CursorShape::lower_half);
    EXPECT_EQ(screen.cursor_display(), (CursorDisplay{true, CursorShape::lower_half, 12, 30}));
    // A second call during the entry changes the shape and keeps the position.
    screen.show_reading_cursor(CursorShape::underline);
    EXPECT_EQ(screen.cursor_display(), (CursorDisplay{true, CursorShape::underline, 12, 30}));
    screen.hide_reading_cursor();
    EXPECT_FALSE(screen.cursor_display().shown);

    screen.locate(12, 80);
    screen.print_text("x", false);  // column 81
    screen.show_cursor_at_end();
    // The console cursor stands past the last column after the x, but the display must name a real
    // cell, so it gives column 80.
    EXPECT_EQ(screen.cursor_display(), (CursorDisplay{true, CursorShape::underline, 12, 80}));
}

TEST(CursorDisplay, AnEndingDuringAnEntryInInsertModeShowsTheNormalShape) {
    Screen screen;
    screen.locate(9, 7);
    screen.show_reading_cursor(CursorShape::lower_half);
    // Called without hide_reading_cursor first, as when a program ends in the middle of an entry;
    // the shape of that entry must not survive.
    screen.show_cursor_at_end();
    EXPECT_EQ(screen.cursor_display(), (CursorDisplay{true, CursorShape::underline, 9, 7}));
}

TEST(CursorDisplay, VisibleSettingShowsItOutsideTheEntry) {
    Screen screen;
    // The third argument makes the cursor visible, and it then has the underline shape without any
    // entry.
    screen.locate(3, 4, 1);
    EXPECT_EQ(screen.cursor_display(), (CursorDisplay{true, CursorShape::underline, 3, 4}));
    screen.show_reading_cursor(CursorShape::lower_half);
    // Ends the entry only; the visible setting made before it still holds, so the cursor remains
    // on display.
    screen.hide_reading_cursor();
    EXPECT_TRUE(screen.cursor_display().shown);
    // Changes the visibility without giving a new row or column.
    screen.locate(std::nullopt, std::nullopt, 0);
    EXPECT_FALSE(screen.cursor_display().shown);
}

TEST(CursorDisplay, AtTheEndItStandsOnTheConsoleCursorNotTheOutput) {
    Screen screen;
    screen.set_text_viewport(8, 20);
    screen.locate(20, 5);
    // Two line feeds take the output from row 20 to row 22, while the console cursor is stopped at
    // the viewport's bottom row, in column 1.
    screen.write_console_output("*Break*\r\nHit any key to return to system\r\n");
    screen.show_cursor_at_end();
    EXPECT_EQ(screen.cursor_display(), (CursorDisplay{true, CursorShape::underline, 20, 1}));
    EXPECT_EQ(shown_cursor_of(screen), (Position{22, 1}));
}

// Prepared screen: "abc" at (1, 1) in light grey, the cursor hidden at (1, 4), then the
// case's own preparation. Does the action change what a person sees, and does the
// version say so?
struct VersionCase {
    const char* name;
    std::function<void(Screen&)> action;
    // Whether the version must rise; when false, it must stay exactly the same.
    bool grows;
    // Comes last and does nothing by default, so that cases without a preparation can leave it
    // out.
    std::function<void(Screen&)> prepare = [](Screen&) {};
    friend void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }
};

// The version tells an observer that the picture has changed. A missed step would leave an old
// picture standing, and a needless one would cause a redraw for nothing, so both directions are
// tested.
class Version : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Version, GrowsExactlyWhenTheViewChanges) {
    const VersionCase& c = GetParam();
    Screen screen;
    screen.print_text("abc", false);
    c.prepare(screen);
    // Read after the preparation, so that changes made there do not count for the action.
    const std::uint64_t before = screen.version();
    c.action(screen);
    if (c.grows) {
        // By how much it rises is left open; one action may change several cells.
        EXPECT_GT(screen.version(), before);
    } else {
        EXPECT_EQ(screen.version(), before);
    }
}

// Puts the cursor on display at (1, 4), behind the text, where a move becomes visible.
void show_reading(Screen& screen) {
    screen.show_reading_cursor(CursorShape::underline);
}

// What counts is the difference a person could see, not the call. Moving a hidden cursor, setting
// colours or the viewport, and writing what is already there add nothing. Once the cursor is on
// display, moving it to (1, 2) counts, but placing it at (1, 4), where it stands already, does
// not. Likewise the function-key row counts when it is first switched on, not when it is switched
// on again or switched off while blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, Version,
    ::testing::Values(
        VersionCase{"same_text_again",
                    [](Screen& s) {
                        // The same letters in the same colour go to the same cells, so no cell
                        // changes, although the hidden cursor moves.
                        s.locate(1, 1);
                        s.print_text("abc", false);
                    },
                    false},
        VersionCase{"other_character",
                    [](Screen& s) {
                        s.locate(1, 1);
                        s.print_text("abd", false);
                    },
                    true},
        VersionCase{"same_character_other_colour",
                    [](Screen& s) {
                        // The letters stay the same but their attribute changes, which is visible
                        // and must count.
                        s.set_color(0, 15);
                        s.locate(1, 1);
                        s.print_text("abc", false);
                    },
                    true},
        VersionCase{"hidden_cursor_moves", [](Screen& s) { s.locate(20, 70); }, false},
        VersionCase{"hidden_cursor_written_past",
                    [](Screen& s) {
                        s.locate(1, 1);
                        // Writes the a that is already there, which leaves the move of the hidden
                        // cursor as the sole effect.
                        s.write_character('a');
                    },
                    false},
        VersionCase{"colours_set", [](Screen& s) { s.set_color(0, 15); }, false},
        VersionCase{"viewport_set", [](Screen& s) { s.set_text_viewport(8, 20); }, false},
        VersionCase{"blank_band_scrolled",
                    [](Screen& s) {
                        s.set_text_viewport(8, 20);
                        // On the bottom row of the viewport the line end scrolls rows 8 to 20.
                        // They are blank, so they look the same afterwards.
                        s.locate(20, 1);
                        s.new_line();
                    },
                    false},
        VersionCase{"reading_cursor_shown", show_reading, true},
        VersionCase{"shown_cursor_moves", [](Screen& s) { s.move_cursor(1, 2); }, true,
                    show_reading},
        VersionCase{"shown_cursor_placed_again", [](Screen& s) { s.move_cursor(1, 4); }, false,
                    show_reading},
        VersionCase{"shape_changes",
                    [](Screen& s) { s.show_reading_cursor(CursorShape::lower_half); }, true,
                    show_reading},
        VersionCase{"reading_cursor_hidden", [](Screen& s) { s.hide_reading_cursor(); }, true,
                    show_reading},
        VersionCase{"cursor_shown_at_end", [](Screen& s) { s.show_cursor_at_end(); }, true},
        VersionCase{"function_key_row_on", [](Screen& s) { s.set_function_key_row(true); }, true},
        VersionCase{"function_key_row_on_again", [](Screen& s) { s.set_function_key_row(true); },
                    false, [](Screen& s) { s.set_function_key_row(true); }},
        VersionCase{"function_key_row_off_when_blank",
                    [](Screen& s) { s.set_function_key_row(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that redraws its whole screen in a loop must not appear to change it, even though each
// pass switches colours and moves the hidden cursor.
TEST(Version, UnchangedGridRedrawAddsNothing) {
    Screen screen;
    auto draw_grid = [&screen] {
        for (int label = 1; label <= 16; ++label) {
            // Label 4 is drawn inverse, like a selected entry, so the redraw covers two colours
            // and the switch between them.
            screen.set_color(label == 4 ? 0 : 15, label == 4 ? 15 : 0);
            // The labels start at columns 5, 9 and so on up to 65, so the two-place fields do not
            // overlap, and the 0 keeps the cursor hidden.
            screen.locate(12, 4 * label + 1, 0);
            screen.print_formatted("##", static_cast<Integer>(label));
        }
        screen.set_color(15, 0);
    };
    draw_grid();
    // Taken after the first drawing, which does change the screen; the two that follow must add
    // nothing.
    const std::uint64_t drawn = screen.version();
    draw_grid();
    draw_grid();
    EXPECT_EQ(screen.version(), drawn);
}

// Ten fields of eight columns fill the row's 80 columns exactly, so the trailing blanks are part
// of the expected text.
const std::string function_keys =
    "1       2       3       4       5       6       7       8       9       10      ";

TEST(FunctionKeyRow, OnShowsTenKeyFieldsOffBlanksTheRow) {
    Screen screen;
    fill_rows_with_letters(screen);
    // Row 25 lies outside this viewport, yet the function-key row must still be drawn there.
    screen.set_text_viewport(8, 20);
    screen.locate(12, 30);
    // The row takes the colour that is current when it is switched on, here 0x70.
    screen.set_color(0, 15);
    screen.set_function_key_row(true);
    EXPECT_TRUE(screen.function_key_row());
    EXPECT_EQ(row_text(screen, 25), function_keys);
    EXPECT_TRUE(row_has_attribute(screen, 25, 0x70));
    // Leaves out row 25, which has just been overwritten; the 24 rows above must keep their
    // letters.
    EXPECT_EQ(row_letters(screen).substr(0, 24), "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(cursor_of(screen), (Position{12, 30}));

    // A different colour than before shows that blanking uses the current one too, instead of the
    // one the row was drawn in.
    screen.set_color(7, 0);
    screen.set_function_key_row(false);
    EXPECT_FALSE(screen.function_key_row());
    EXPECT_EQ(row_text(screen, 25), padded(""));
    EXPECT_TRUE(row_has_attribute(screen, 25, 0x07));
    // Neither switching on nor switching off may move the cursor, although both write to row 25.
    EXPECT_EQ(cursor_of(screen), (Position{12, 30}));
}

TEST(FunctionKeyRow, ClearScreenRedrawsItInsteadOfBlankingRow25) {
    // Row 25 lies outside the viewport in the first pass and inside it in the second; the function
    // keys must survive the clearing in both.
    for (const int bottom : {20, 25}) {
        SCOPED_TRACE(bottom);
        Screen screen;
        fill_rows_with_letters(screen);
        screen.set_function_key_row(true);
        screen.set_text_viewport(8, bottom);
        // Set after the row was drawn, so that finding 0x0F on row 25 proves a new drawing and not
        // just a row left alone.
        screen.set_color(15, 0);
        screen.clear_screen();
        EXPECT_EQ(row_text(screen, 25), function_keys);
        EXPECT_TRUE(row_has_attribute(screen, 25, 0x0F));
        // Rows 1 to 7 lie above the viewport and keep their letters.
        EXPECT_EQ(row_letters(screen).substr(0, 7), "ABCDEFG");
        // Position 7 is row 8. With bottom 20, rows 8 to 20 are blank, which is 13; with bottom 25
        // it is rows 8 to 24, which is 17, since row 25 holds the keys.
        EXPECT_EQ(row_letters(screen).substr(7, bottom == 25 ? 17 : 13),
                  std::string(bottom == 25 ? 17 : 13, '.'));
        // Redrawing row 25 must not carry the cursor off: it ends at the start of the viewport's
        // top row.
        EXPECT_EQ(cursor_of(screen), (Position{8, 1}));
    }
}

// Switching the row on does not take row 25 away from the program: a viewport that reaches down to
// it still lets locate place the cursor there.
TEST(FunctionKeyRow, Row25StaysReachableWhileInsideTheViewport) {
    Screen screen;
    screen.set_function_key_row(true);
    screen.set_text_viewport(1, 25);
    screen.locate(25, 1);
    EXPECT_EQ(cursor_of(screen), (Position{25, 1}));
}

}  // namespace
}  // namespace console
