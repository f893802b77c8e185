// The screen at start, clearing, the text viewport and its scrolling, locate and colours.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/error_location.h"
#include "console/screen.h"
#include "screen_test_support.h"

namespace console {
namespace {

using namespace screen_test;

TEST(ScreenStart, AllBlankLightGreyCursorHomeAndHidden) {
    Screen screen;
    for (int row = 1; row <= screen_rows; ++row) {
        EXPECT_EQ(row_text(screen, row), padded("")) << "row " << row;
        EXPECT_TRUE(row_has_attribute(screen, row, 0x07)) << "row " << row;
    }
    const ConsoleState& state = screen.state();
    EXPECT_EQ(cursor_of(screen), (Position{1, 1}));
    EXPECT_EQ(state.viewport_top, 1);
    // Row 25 lies outside the viewport at start, so ordinary line ends scroll rows 1 to 24 and
    // leave it alone.
    EXPECT_EQ(state.viewport_bottom, 24);
    EXPECT_EQ(state.foreground, 7);
    EXPECT_EQ(state.background, 0);
    EXPECT_EQ(state.attribute, 0x07);
    EXPECT_FALSE(state.cursor_visible);
    EXPECT_FALSE(screen.cursor_display().shown);
    // The display position is reported even while the cursor is hidden.
    EXPECT_EQ(shown_cursor_of(screen), (Position{1, 1}));
}

TEST(ClearScreen, ViewportOfStartBlanksAllRowsRow25Included) {
    Screen screen;
    fill_rows_with_letters(screen);
    // Filling the rows leaves the viewport at 1-25, so the start viewport has to be set again
    // before the clear.
    screen.set_text_viewport(1, 24);
    // Row 25 may be addressed although it is below the viewport. Starting there shows that
    // clearing brings the cursor back to the top of the viewport.
    screen.locate(25, 7);
    screen.clear_screen();
    EXPECT_EQ(row_letters(screen), std::string(screen_rows, '.'));
    for (int row = 1; row <= screen_rows; ++row) {
        EXPECT_TRUE(row_has_attribute(screen, row, 0x07)) << "row " << row;
    }
    EXPECT_EQ(cursor_of(screen), (Position{1, 1}));
    EXPECT_FALSE(screen.cursor_display().shown);
}

TEST(ClearScreen, InsideViewportBlanksViewportAndRow25Only) {
    Screen screen;
    fill_rows_with_letters(screen);
    screen.set_text_viewport(8, 20);
    // The colours change after the fill, so the attribute tells blanked rows (0x0F) from untouched
    // ones (0x07).
    screen.set_color(15, 0);
    screen.clear_screen();
    // Rows 1 to 7 keep A to G, the 13 rows from 8 to 20 are blank, rows 21 to 24 keep U to X, and
    // row 25 has lost its Y.
    EXPECT_EQ(row_letters(screen), "ABCDEFG" + std::string(13, '.') + "UVWX.");
    for (int row = 1; row <= screen_rows; ++row) {
        const bool blanked = (row >= 8 && row <= 20) || row == 25;
        EXPECT_TRUE(row_has_attribute(screen, row, blanked ? 0x0F : 0x07)) << "row " << row;
    }
    // Home is the top row of the viewport, not row 1, and clearing changes neither the viewport
    // nor the colours.
    EXPECT_EQ(cursor_of(screen), (Position{8, 1}));
    EXPECT_EQ(screen.state().viewport_top, 8);
    EXPECT_EQ(screen.state().viewport_bottom, 20);
    EXPECT_EQ(screen.state().attribute, 0x0F);
}

TEST(ClearScreen, BlanksInCurrentColoursAndTheNextTextTakesThem) {
    Screen screen;
    screen.set_color(15, 0);
    screen.print_text("alt", false);
    // These colours are in force during the clear only; the text after it is printed in 15 on 0
    // again. Cells that still have 0x70 must therefore come from the clear.
    screen.set_color(0, 15);
    screen.clear_screen();
    screen.set_color(15, 0);
    screen.print_text("neu", false);
    EXPECT_EQ(row_text(screen, 1), padded("neu"));
    EXPECT_EQ(screen.cell(1, 1).attribute, 0x0F);
    // "neu" covers columns 1 to 3, so column 4 is the first cell that still shows the colours of
    // the clear.
    EXPECT_EQ(screen.cell(1, 4).attribute, 0x70);
    EXPECT_TRUE(row_has_attribute(screen, 25, 0x70));
}

// Each case: viewport, where the cursor stands, then one line end with colours 0 on 15.
// The expected letters say what each row 1-25 shows afterwards ('.' blank).
struct ScrollCase {
    const char* name;
    int top;
    int bottom;
    // Either a row of the viewport or row 25, the one row outside it that locate accepts.
    int cursor_row;
    // Index 0 is row 1. A dot also tells the test which row must have the new colours.
    std::string letters_after;
    Position cursor_after;
    friend void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }
};

class ViewportScrolling : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ViewportScrolling, LineEndScrollsOnlyTheViewport) {
    const ScrollCase& c = GetParam();
    // Both ways to end a line must behave alike, so every case runs through each of them.
    const std::vector<std::pair<const char*, std::function<void(Screen&)>>> line_ends = {
        {"new_line", [](Screen& s) { s.new_line(); }},
        {"print_text line end", [](Screen& s) { s.print_text("", true); }},
    };
    for (const auto& [how, line_end] : line_ends) {
        SCOPED_TRACE(how);
        // A fresh screen for each way keeps the scroll of the first from shifting the letters of
        // the second.
        Screen screen;
        fill_rows_with_letters(screen);
        // The order matters: filling resets the viewport to 1-25, setting the viewport moves the
        // cursor to its top row, and locate checks the row against the viewport in force.
        screen.set_text_viewport(c.top, c.bottom);
        screen.locate(c.cursor_row, 1);
        // Colours 0 on 15 give attribute 0x70. The rows were filled with 0x07, so a row blanked by
        // the scroll stands out from those that only moved.
        screen.set_color(0, 15);
        line_end(screen);
        EXPECT_EQ(row_letters(screen), c.letters_after);
        for (int row = 1; row <= screen_rows; ++row) {
            const bool blank = c.letters_after[static_cast<std::size_t>(row - 1)] == '.';
            // Rows that move up must keep their own attribute; the current colours apply to the
            // freed row alone.
            EXPECT_TRUE(row_has_attribute(screen, row, blank ? 0x70 : 0x07)) << "row " << row;
        }
        EXPECT_EQ(cursor_of(screen), c.cursor_after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportScrolling,
    ::testing::Values(
        ScrollCase{"band_8_20_on_bottom", 8, 20, 20, "ABCDEFGIJKLMNOPQRST.UVWXY", {20, 1}},
        ScrollCase{"band_8_20_inside", 8, 20, 12, "ABCDEFGHIJKLMNOPQRSTUVWXY", {13, 1}},
        ScrollCase{"band_8_20_from_row_25", 8, 20, 25, "ABCDEFGIJKLMNOPQRST.UVWXY", {20, 1}},
        ScrollCase{"whole_screen_on_row_25", 1, 25, 25, "BCDEFGHIJKLMNOPQRSTUVWXY.", {25, 1}},
        ScrollCase{"start_viewport_from_row_25", 1, 24, 25, "BCDEFGHIJKLMNOPQRSTUVWX.Y", {24, 1}},
        ScrollCase{"single_row_band", 5, 5, 5, "ABCD.FGHIJKLMNOPQRSTUVWXY", {5, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewportScrolling, FullBottomRowScrollsWhenTheNextCharacterComes) {
    Screen screen;
    fill_rows_with_letters(screen);
    screen.set_text_viewport(8, 20);
    screen.locate(20, 80);
    // The character lands in the last column of the bottom row. The scroll must wait, as the row
    // is full but nothing has to follow it.
    screen.print_text("x", false);
    // Index 7 is row 8, so these are rows 8 to 20. Row 20 shows '?' because it holds 79 T and one
    // x.
    EXPECT_EQ(row_letters(screen).substr(7, 13), "HIJKLMNOPQRS?");
    EXPECT_EQ(cursor_of(screen), (Position{20, 81}));
    // Now the wrap is due: the viewport scrolls first, taking the full row up to row 19, and y
    // goes into column 1 of the emptied row 20.
    screen.print_text("y", false);
    EXPECT_EQ(row_text(screen, 19), std::string(79, 'T') + "x");
    EXPECT_EQ(row_text(screen, 20), padded("y"));
    // Rows 1 to 7 and 21 to 25 lie outside the viewport and must not have moved.
    EXPECT_EQ(row_letters(screen).substr(0, 7), "ABCDEFG");
    EXPECT_EQ(row_letters(screen).substr(20), "UVWXY");
    EXPECT_EQ(cursor_of(screen), (Position{20, 2}));
}

TEST(SetTextViewport, MovesCursorToTopAndLeavesTheScreen) {
    Screen screen;
    fill_rows_with_letters(screen);
    // Read after the fill, so that only a change made by the viewport call itself could alter it.
    const std::uint64_t version = screen.version();
    screen.set_text_viewport(11, 20);
    EXPECT_EQ(cursor_of(screen), (Position{11, 1}));
    EXPECT_EQ(row_letters(screen), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(screen.version(), version);
}

struct LocateCase {
    const char* name;
    // An empty optional stands for an omitted argument, which leaves that part of the cursor as it
    // was.
    std::optional<int> row;
    std::optional<int> column;
    std::optional<int> visible;
    Position cursor_after;
    bool visible_after;
    friend void PrintTo(const LocateCase& c, std::ostream* out) { *out << c.name; }
};

class LocateAccepted : public ::testing::TestWithParam<LocateCase> {};

// From the cursor at (12, 30) inside the viewport 8-20, cursor hidden.
TEST_P(LocateAccepted, MovesTheCursorAndKeepsOmittedParts) {
    const LocateCase& c = GetParam();
    Screen screen;
    screen.set_text_viewport(8, 20);
    // Neither 12 nor 30 is a start value or an edge of the viewport, so a part that was reset
    // instead of kept shows up in the result.
    screen.locate(12, 30);
    screen.locate(c.row, c.column, c.visible);
    EXPECT_EQ(cursor_of(screen), c.cursor_after);
    EXPECT_EQ(screen.state().cursor_visible, c.visible_after);
    // Moving the cursor must not write to the screen, so all rows are still blank.
    EXPECT_EQ(row_letters(screen), std::string(screen_rows, '.'));
}

// Rows 8 and 20 are the edges of the viewport and still count as inside; row 25 is accepted as
// well. With the row alone the cursor keeps column 30, with the column alone it keeps row 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateAccepted,
    ::testing::Values(LocateCase{"row_and_column", 14, 5, std::nullopt, {14, 5}, false},
                      LocateCase{"row_25_below_viewport", 25, 1, std::nullopt, {25, 1}, false},
                      LocateCase{"viewport_edges", 20, 80, std::nullopt, {20, 80}, false},
                      LocateCase{"top_row", 8, 1, std::nullopt, {8, 1}, false},
                      LocateCase{"row_only", 9, std::nullopt, std::nullopt, {9, 30}, false},
                      LocateCase{"column_only", std::nullopt, 3, std::nullopt, {12, 3}, false},
                      LocateCase{"visible_only", std::nullopt, std::nullopt, 1, {12, 30}, true},
                      LocateCase{"hidden_again", 12, 4, 0, {12, 4}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetColorCase {
    int foreground;
    int background;
    std::uint8_t attribute;
    friend void PrintTo(const SetColorCase& c, std::ostream* out) {
        *out << "(" << c.foreground << ", " << c.background << ")";
    }
};

class SetColor : public ::testing::TestWithParam<SetColorCase> {};

TEST_P(SetColor, AttributeForWhatFollowsOnly) {
    const SetColorCase& c = GetParam();
    Screen screen;
    // Printed before the colour change, this cell shows that text already on the screen keeps its
    // attribute.
    screen.print_text("a", false);
    screen.set_color(c.foreground, c.background);
    screen.print_text("b", false);
    EXPECT_EQ(screen.state().attribute, c.attribute);
    EXPECT_EQ(screen.state().foreground, c.foreground);
    // The state keeps the background as given, even where the attribute cannot hold all of it: 15
    // stays 15 here but counts as 7 in the attribute.
    EXPECT_EQ(screen.state().background, c.background);
    EXPECT_EQ(screen.cell(1, 1).attribute, 0x07);
    EXPECT_EQ(screen.cell(1, 2).attribute, c.attribute);
}

// The low four bits of the attribute are the foreground modulo 16, the next three the background
// modulo 8, and the top bit is set for foregrounds from 16 up. For (23, 2) that is 7 + 0x20 + 0x80
// = 0xA7. Backgrounds 7 and 15 therefore give the same 0x70.
INSTANTIATE_TEST_SUITE_P(Cases, SetColor,
                         ::testing::Values(SetColorCase{7, 0, 0x07},    // program start
                                           SetColorCase{15, 0, 0x0F},   // bright white
                                           SetColorCase{0, 15, 0x70},   // on light grey
                                           SetColorCase{0, 7, 0x70},    //
                                           SetColorCase{8, 1, 0x18},    // dark grey on blue
                                           SetColorCase{16, 0, 0x80},   // blinking black
                                           SetColorCase{23, 2, 0xA7},   // blinking grey
                                           SetColorCase{31, 15, 0xFF},  // the upper limits
                                           SetColorCase{0, 0, 0x00}));  // the lower limits

// Every refused argument: the error names the operation, and nothing has changed.
struct RefusalCase {
    const char* name;
    std::function<void(Screen&)> call;
    // The operation expected in the error. Its enumerator value is compared with the offset that
    // the error reports.
    console::error_location::ScreenOperation offset;
    bool function_key_row = false;
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, RaisesIllegalFunctionCallAndChangesNothing) {
    const RefusalCase& c = GetParam();
    Screen screen;
    fill_rows_with_letters(screen);
    screen.set_text_viewport(8, 20);
    screen.locate(12, 30);
    if (c.function_key_row) {
        // Switched on before the snapshots are taken, so its own effect on the screen does not
        // count as a change made by the refused call.
        screen.set_function_key_row(true);
    }
    // This has to be a copy: a reference to the screen's state would follow any change, and the
    // comparison below would then compare the state with itself.
    const ConsoleState before = screen.state();
    const std::string letters = row_letters(screen);
    const Position shown = shown_cursor_of(screen);
    expect_illegal_function_call([&] { c.call(screen); }, static_cast<std::uint16_t>(c.offset));
    EXPECT_EQ(screen.state(), before);
    EXPECT_EQ(shown_cursor_of(screen), shown);
    // Rows 1 to 24 are compared here; row 25 is left out.
    EXPECT_EQ(row_letters(screen).substr(0, 24), letters.substr(0, 24));
}

using enum console::error_location::ScreenOperation;

// The cases sit just outside the limits. A viewport needs 1 <= top <= bottom <= 25. Under the
// viewport 8-20, locate takes rows 8 to 20 and row 25, the latter only while the function key row
// is off, columns 1 to 80 and visibility 0 or 1. Foregrounds run from 0 to 31, backgrounds from 0
// to 15. A picture needs at least one '#' and nothing else.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"viewport_top_0", [](Screen& s) { s.set_text_viewport(0, 20); },
                    set_text_viewport},
        RefusalCase{"viewport_top_above_bottom", [](Screen& s) { s.set_text_viewport(21, 20); },
                    set_text_viewport},
        RefusalCase{"viewport_bottom_26", [](Screen& s) { s.set_text_viewport(1, 26); },
                    set_text_viewport},
        RefusalCase{"viewport_negative", [](Screen& s) { s.set_text_viewport(-1, 5); },
                    set_text_viewport},
        RefusalCase{"locate_row_0", [](Screen& s) { s.locate(0, 1); }, locate},
        RefusalCase{"locate_row_below_viewport", [](Screen& s) { s.locate(21, 1); }, locate},
        RefusalCase{"locate_row_above_viewport", [](Screen& s) { s.locate(7, 1); }, locate},
        RefusalCase{"locate_row_256", [](Screen& s) { s.locate(256, 1); }, locate},
        RefusalCase{"locate_column_0", [](Screen& s) { s.locate(10, 0); }, locate},
        RefusalCase{"locate_column_81", [](Screen& s) { s.locate(10, 81); }, locate},
        RefusalCase{"locate_column_negative", [](Screen& s) { s.locate(std::nullopt, -1); },
                    locate},
        RefusalCase{"locate_visible_2", [](Screen& s) { s.locate(10, 1, 2); }, locate},
        RefusalCase{"locate_visible_negative",
                    [](Screen& s) { s.locate(std::nullopt, std::nullopt, -1); }, locate},
        // The visibility is not taken over when the row is refused.
        RefusalCase{"locate_bad_row_with_visible", [](Screen& s) { s.locate(21, 1, 1); }, locate},
        RefusalCase{"locate_row_25_under_function_keys", [](Screen& s) { s.locate(25, 1); }, locate,
                    true},
        RefusalCase{"color_foreground_negative", [](Screen& s) { s.set_color(-1, 0); }, set_color},
        RefusalCase{"color_foreground_32", [](Screen& s) { s.set_color(32, 0); }, set_color},
        RefusalCase{"color_background_negative", [](Screen& s) { s.set_color(7, -1); }, set_color},
        RefusalCase{"color_background_16", [](Screen& s) { s.set_color(7, 16); }, set_color},
        RefusalCase{"picture_empty", [](Screen& s) { s.print_formatted("", 5); }, print_formatted},
        RefusalCase{"picture_not_digits", [](Screen& s) { s.print_formatted("#a", 5); },
                    print_formatted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetTextViewport, AcceptsTheWholeScreenAndSingleRows) {
    Screen screen;
    screen.set_text_viewport(1, 25);
    EXPECT_EQ(screen.state().viewport_bottom, 25);
    // Top and bottom may be equal, even on row 25, and the cursor then goes to that row.
    screen.set_text_viewport(25, 25);
    EXPECT_EQ(cursor_of(screen), (Position{25, 1}));
    screen.set_text_viewport(1, 1);
    EXPECT_EQ(screen.state().viewport_top, 1);
    EXPECT_EQ(screen.state().viewport_bottom, 1);
}

}  // namespace
}  // namespace console
