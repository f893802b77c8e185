// How the entry line appears on the screen: rewriting, blanking, stepping back over row
// ends, the full-row rule and the scrolling of the viewport.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/entry_display.h"
#include "console/screen.h"
#include "screen_test_support.h"

namespace console {
namespace {

using namespace screen_test;

constexpr int viewport_top = 8;
constexpr int viewport_bottom = 20;

// Rows outside the viewport 8-20 keep their letters, so a scroll that leaks shows.
class EntryDisplayTest : public ::testing::Test {
  protected:
    // The entry starts at (row, column), after a prompt of '>' from column 1; column 81
    // is a prompt that fills the row.
    EntryDisplay start_at(int row, int column) {
        fill_rows_with_letters(screen);
        screen.set_text_viewport(viewport_top, viewport_bottom);
        screen.clear_screen();
        screen.locate(row, 1);
        screen.print_text(std::string(static_cast<std::size_t>(column - 1), '>'), false);
        return EntryDisplay(screen);
    }
    void expect_rows_outside_viewport_kept() {
        const std::string letters = row_letters(screen);
        EXPECT_EQ(letters.substr(0, viewport_top - 1), "ABCDEFG");
        EXPECT_EQ(letters.substr(viewport_bottom, 4), "UVWX");
    }
    static std::string text_of(int length) {
        std::string text;
        for (int i = 0; i < length; ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        return text;
    }

    Screen screen;
};

TEST_F(EntryDisplayTest, TextFromTheStartCellAndCursorOnItsIndex) {
    EntryDisplay display = start_at(10, 5);
    display.show("528", 3);
    EXPECT_EQ(row_text(screen, 10), padded(">>>>528"));
    EXPECT_EQ(cursor_of(screen), (Position{10, 8}));
    display.show("528", 1);
    EXPECT_EQ(cursor_of(screen), (Position{10, 6}));
    display.show("528", 0);
    EXPECT_EQ(cursor_of(screen), (Position{10, 5}));
}

TEST_F(EntryDisplayTest, RemovedCharactersAreBlanked) {
    EntryDisplay display = start_at(10, 5);
    display.show("abcdef", 6);
    display.show("abf", 2);
    EXPECT_EQ(row_text(screen, 10), padded(">>>>abf"));
    EXPECT_EQ(cursor_of(screen), (Position{10, 7}));
    display.show("", 0);
    EXPECT_EQ(row_text(screen, 10), padded(">>>>"));
    EXPECT_EQ(cursor_of(screen), (Position{10, 5}));
}

TEST_F(EntryDisplayTest, StepsBackAcrossRowEnds) {
    EntryDisplay display = start_at(10, 75);
    display.show(text_of(10), 10);
    EXPECT_EQ(row_text(screen, 10), padded(std::string(74, '>') + "abcdef"));
    EXPECT_EQ(row_text(screen, 11), padded("ghij"));
    EXPECT_EQ(cursor_of(screen), (Position{11, 5}));
    display.show(text_of(10), 5);
    EXPECT_EQ(cursor_of(screen), (Position{10, 80}));
    display.show(text_of(10), 6);
    EXPECT_EQ(cursor_of(screen), (Position{11, 1}));
    // A shorter line blanks its former cells on both rows.
    display.show("ab", 2);
    EXPECT_EQ(row_text(screen, 10), padded(std::string(74, '>') + "ab"));
    EXPECT_EQ(row_text(screen, 11), padded(""));
    EXPECT_EQ(cursor_of(screen), (Position{10, 77}));
}

struct FullRowCase {
    const char* name;
    int start_row;
    int start_column;
    int length;            // the text ends in column 80 of the start row
    std::size_t cursor;    // where the cursor goes after the text has been shown at its end
    Position cursor_cell;  // where it stands then
    std::string_view start_row_after;  // first characters of the start row afterwards
    int start_row_moved_to;
};

TEST_F(EntryDisplayTest, CursorNeverWaitsInColumn81) {
    const FullRowCase cases[] = {
        {"end in column 80 mid-viewport", 12, 71, 10, 10, {13, 1}, "", 12},
        {"end in column 80 on the bottom row scrolls",
         viewport_bottom,
         71,
         10,
         10,
         {viewport_bottom, 1},
         "",
         viewport_bottom - 1},
        {"prompt ends in column 80, empty line",
         viewport_bottom,
         81,
         0,
         0,
         {viewport_bottom, 1},
         "",
         viewport_bottom - 1},
        {"back inside the row",
         viewport_bottom,
         71,
         10,
         9,
         {viewport_bottom - 1, 80},
         "",
         viewport_bottom - 1},
    };
    for (const auto& c : cases) {
        EntryDisplay display = start_at(c.start_row, c.start_column);
        display.show(text_of(c.length), static_cast<std::size_t>(c.length));
        display.show(text_of(c.length), c.cursor);
        EXPECT_EQ(cursor_of(screen), c.cursor_cell) << c.name;
        const std::string moved = row_text(screen, c.start_row_moved_to);
        EXPECT_EQ(moved.substr(0, 3), ">>>") << c.name;
        EXPECT_EQ(moved.substr(static_cast<std::size_t>(c.start_column - 1)), text_of(c.length))
            << c.name;
        EXPECT_EQ(row_text(screen, c.start_row_moved_to + 1), padded("")) << c.name;
        expect_rows_outside_viewport_kept();
    }
}

TEST_F(EntryDisplayTest, CursorMovedOntoTheFirstCellOfAFollowingRow) {
    EntryDisplay display = start_at(12, 71);
    display.show(text_of(12), 2);
    display.show(text_of(12), 10);
    EXPECT_EQ(cursor_of(screen), (Position{13, 1}));
    EXPECT_EQ(row_text(screen, 13), padded("kl"));
}

TEST_F(EntryDisplayTest, LongLineOnTheBottomRowScrollsOnlyTheViewport) {
    EntryDisplay display = start_at(viewport_bottom, 42);
    display.show(text_of(45), 45);
    EXPECT_EQ(row_text(screen, viewport_bottom - 1).substr(41), text_of(39));
    EXPECT_EQ(row_text(screen, viewport_bottom), padded(text_of(45).substr(39)));
    EXPECT_EQ(cursor_of(screen), (Position{viewport_bottom, 7}));
    // The start cell has moved up with the text.
    display.show(text_of(45), 0);
    EXPECT_EQ(cursor_of(screen), (Position{viewport_bottom - 1, 42}));
    display.show("", 0);
    EXPECT_EQ(row_text(screen, viewport_bottom - 1), padded(std::string(41, '>')));
    EXPECT_EQ(row_text(screen, viewport_bottom), padded(""));
    EXPECT_EQ(cursor_of(screen), (Position{viewport_bottom - 1, 42}));
    expect_rows_outside_viewport_kept();
}

TEST_F(EntryDisplayTest, RunToEndAndBackLeavesCellsAndCursor) {
    EntryDisplay display = start_at(12, 61);
    display.show(text_of(20), 5);
    const std::string row_before = row_text(screen, 12);
    display.run_to_end_and_back();
    EXPECT_EQ(cursor_of(screen), (Position{12, 66}));
    EXPECT_EQ(row_text(screen, 12), row_before);
    EXPECT_EQ(row_text(screen, 13), padded(""));
    // The display still knows where the cursor is.
    display.show(text_of(20), 20);
    EXPECT_EQ(cursor_of(screen), (Position{13, 1}));
}

}  // namespace
}  // namespace console
