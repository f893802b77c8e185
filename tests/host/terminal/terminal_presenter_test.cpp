#include "host/terminal/terminal_presenter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <random>
#include <string>

#include "console/screen.h"
#include "host/terminal/terminal_session.h"
#include "pty_harness.h"
#include "terminal/cp437.h"

namespace {

using terminal_test::PtyHarness;
using terminal_test::VirtualTerminal;

// The terminal's palette numbers of the PC colours 0-15 (blue, green, cyan, red, magenta,
// brown in PC order; the bright ones 8 higher).
constexpr std::array<int, 16> terminal_palette = {0, 4,  2,  6,  1, 5,  3,  7,
                                                  8, 12, 10, 14, 9, 13, 11, 15};

// The screen model drawn through the real presenter into a pseudo-terminal whose other
// side is a terminal emulator, which erases in the colours in force; the presenter told
// that it does (as the terminal database says of xterm), or not (spaces for blank cells).
struct PresenterTest : ::testing::TestWithParam<terminal::TerminalErase> {
    PtyHarness pty;
    host::TerminalSession session{host::UniqueFd{::fcntl(pty.terminal_side(), F_DUPFD_CLOEXEC, 0)}};
    host::TerminalPresenter presenter{session,
                                      terminal::make_glyph_table(terminal::TerminalCharset::utf8),
                                      terminal::xterm_cursor_codes, GetParam()};
    console::Screen screen;

    void present() {
        presenter.present(screen);
        take_output();
    }

    // Takes in everything the presenter has written so far. The pseudo-terminal hands bytes
    // on to its other side asynchronously, so a read right after a large update may find
    // only its first part.
    void take_output() {
        if (!synced_) {
            // The set-up before the first update: up to the presenter's clearing.
            while (pty.output().find("\x1b[2J") == std::string::npos) {
                pty.take_output(std::chrono::milliseconds(100));
            }
            output_at_sync_ = pty.output().find("\x1b[2J") + 4;
            synced_ = true;
        }
        const std::size_t expected =
            output_at_sync_ + (presenter.bytes_written() - written_at_sync_);
        pty.take_output();
        while (pty.output().size() < expected) {
            pty.take_output(std::chrono::milliseconds(100));
        }
        output_at_sync_ = pty.output().size();
        written_at_sync_ = presenter.bytes_written();
    }
    bool synced_ = false;
    std::size_t output_at_sync_ = 0;
    std::uint64_t written_at_sync_ = 0;

    // The row of the window that shows a row of the screen: in a window of 24 rows, row 25
    // on the last row and row 24 not at all (0).
    int window_row(int row) const {
        if (pty.screen().rows() >= console::screen_rows || row < console::screen_rows - 1) {
            return row;
        }
        return row == console::screen_rows ? row - 1 : 0;
    }

    // Every cell and the cursor of the terminal against the model.
    void expect_terminal_shows_model() {
        const VirtualTerminal& shown = pty.screen();
        for (int row = 1; row <= console::screen_rows; ++row) {
            if (window_row(row) == 0) {
                continue;
            }
            for (int column = 1; column <= console::screen_columns; ++column) {
                const console::Cell model = screen.cell(row, column);
                const auto cell = shown.cell(window_row(row), column);
                ASSERT_EQ(cell.glyph, terminal::cp437_to_unicode(model.character))
                    << row << "," << column << " byte " << int(model.character);
                ASSERT_EQ(cell.foreground, terminal_palette[model.attribute & 0x0F])
                    << row << "," << column;
                ASSERT_EQ(cell.background, terminal_palette[(model.attribute >> 4) & 0x07])
                    << row << "," << column;
                ASSERT_EQ(cell.blink, (model.attribute & 0x80) != 0) << row << "," << column;
                ASSERT_FALSE(cell.bold || cell.reverse) << row << "," << column;
            }
        }
        // Beside the screen the window is blank and black, as the PC's screen is around its
        // cells: erased so where the terminal erases in the colours in force, painted so
        // where it erases in its own.
        for (int row = 1; row <= shown.rows(); ++row) {
            for (int column = 1; column <= shown.columns(); ++column) {
                if (row <= console::screen_rows && column <= console::screen_columns) {
                    continue;
                }
                ASSERT_EQ(shown.cell(row, column).glyph, U' ') << row << "," << column;
                ASSERT_EQ(shown.cell(row, column).background, 0) << row << "," << column;
            }
        }
        const auto cursor = screen.cursor_display();
        ASSERT_EQ(shown.cursor().visible, cursor.shown);
        if (cursor.shown) {
            EXPECT_EQ(shown.cursor().row, window_row(cursor.row));
            EXPECT_EQ(shown.cursor().column, cursor.column);
            EXPECT_EQ(shown.cursor().shape,
                      cursor.shape == console::CursorShape::underline ? 2 : 1);
        }
    }
};

TEST_P(PresenterTest, GlyphsAndColoursOnTheTerminal) {
    screen.clear_screen();
    screen.set_color(14, 1);
    screen.print_text(
        "Gr\x81\xE1"
        "e \x9A\x84\x94\x81",
        false);  // Grüße Üäöü
    screen.set_color(0, 15);
    screen.print_text(" inverse ", false);
    screen.set_color(31, 0);
    screen.print_text("blinks", true);
    screen.set_color(7, 0);
    screen.print_text("\xC9\xCD\xBB", false);  // ╔═╗
    present();

    const VirtualTerminal& shown = pty.screen();
    EXPECT_EQ(shown.row_text(1), "Grüße Üäöü inverse blinks");
    EXPECT_EQ(shown.row_text(2), "╔═╗");
    const auto yellow_on_blue = shown.cell(1, 1);
    EXPECT_EQ(yellow_on_blue.foreground, 11);
    EXPECT_EQ(yellow_on_blue.background, 4);
    const auto black_on_grey = shown.cell(1, 12);
    EXPECT_EQ(black_on_grey.foreground, 0);
    EXPECT_EQ(black_on_grey.background, 7) << "background 15 shows as light grey";
    const auto blinking = shown.cell(1, 21);
    EXPECT_TRUE(blinking.blink);
    EXPECT_EQ(blinking.foreground, 15);
    EXPECT_FALSE(shown.cursor().visible);
    EXPECT_FALSE(shown.alternate_screen());
    expect_terminal_shows_model();
}

TEST_P(PresenterTest, UnchangedScreenWritesNothing) {
    screen.clear_screen();
    screen.print_text("once", false);
    present();
    const auto bytes = presenter.bytes_written();
    const auto output = pty.output().size();
    present();
    present();
    EXPECT_EQ(presenter.bytes_written(), bytes);
    EXPECT_EQ(pty.output().size(), output);
}

TEST_P(PresenterTest, LastCellDoesNotScroll) {
    screen.set_text_viewport(1, 25);
    screen.clear_screen();
    screen.print_text("top row", false);
    screen.locate(25, 1);
    screen.print_text(std::string(79, '-') + "Z", false);
    present();
    EXPECT_EQ(pty.screen().row_text(1), "top row");
    EXPECT_EQ(pty.screen().cell(25, 80).glyph, U'Z');
    expect_terminal_shows_model();
}

TEST_P(PresenterTest, BellLeavesTheScreenAlone) {
    screen.print_text("x", false);
    present();
    const auto output = pty.output().size();
    presenter.bell();
    take_output();
    EXPECT_EQ(pty.screen().bells(), 1);
    EXPECT_EQ(pty.output().substr(output), "\a");
}

TEST_P(PresenterTest, SmallWindowShowsTheNoticeAndTheScreenComesBack) {
    screen.clear_screen();
    screen.print_text("first row", false);
    present();

    pty.resize(20, 70);
    presenter.terminal_resized();
    take_output();
    EXPECT_EQ(pty.screen().row_text(1),
              "weichentest needs a terminal of at least 80x24; this one is 70x20.");

    screen.print_text(" changed while small", false);
    present();
    EXPECT_EQ(pty.screen().row_text(1),
              "weichentest needs a terminal of at least 80x24; this one is 70x20.");

    // Back to full size: repainted at once, without another present.
    pty.resize(25, 80);
    presenter.terminal_resized();
    take_output();
    EXPECT_EQ(pty.screen().row_text(1), "first row changed while small");
    expect_terminal_shows_model();
}

// True when row 24 of the model shows nothing: the window of 24 rows can leave it out.
bool row_24_holds_nothing(const console::Screen& screen) {
    constexpr int row = console::screen_rows - 1;
    const auto cursor = screen.cursor_display();
    if (cursor.shown && cursor.row == row) {
        return false;
    }
    for (int column = 1; column <= console::screen_columns; ++column) {
        const console::Cell cell = screen.cell(row, column);
        const bool blank = cell.character == ' ' || cell.character == 0 || cell.character == 255;
        if (!blank || (cell.attribute & 0x70) != 0) {
            return false;
        }
    }
    return true;
}

TEST_P(PresenterTest, TwentyFourRowsShowEverythingButTheEmptyRow24) {
    pty.resize(24, 80);
    presenter.terminal_resized();
    screen.set_text_viewport(1, 25);
    screen.clear_screen();
    screen.print_text("row 1", true);
    screen.locate(23, 1);
    screen.print_text("row 23", false);
    screen.locate(25, 1);
    screen.print_text("row 25, the key help", false);
    screen.locate(25, 3, 1);
    screen.show_reading_cursor(console::CursorShape::underline);
    present();
    EXPECT_EQ(pty.screen().row_text(23), "row 23");
    EXPECT_EQ(pty.screen().row_text(24), "row 25, the key help");
    expect_terminal_shows_model();

    // Row 24 holds something: the notice asks for the 25th row.
    screen.hide_reading_cursor();
    screen.locate(24, 80);
    screen.print_text("x", false);
    present();
    EXPECT_EQ(pty.screen().row_text(1),
              "weichentest needs a terminal of at least 80x25; this one is 80x24. Ctrl+C ends");
    EXPECT_EQ(pty.screen().row_text(2), "the program.");
    pty.resize(25, 80);
    presenter.terminal_resized();
    take_output();
    expect_terminal_shows_model();

    // Empty again (the cursor hidden), and the window back at 24 rows: the screen without
    // row 24.
    screen.locate(24, 80, 0);
    screen.print_text(" ", false);
    pty.resize(24, 80);
    presenter.terminal_resized();
    present();
    EXPECT_EQ(pty.screen().row_text(24), "row 25, the key help");
    expect_terminal_shows_model();
}

TEST_P(PresenterTest, ResizeRepaintsWhatTheTerminalLost) {
    screen.clear_screen();
    screen.print_text("kept", false);
    screen.locate(3, 7, 1);
    present();
    // A terminal that clears or reflows its window on a resize.
    pty.disturb("\x1b[2J\x1b[?25l");
    pty.resize(30, 100);
    presenter.terminal_resized();
    take_output();
    EXPECT_EQ(pty.screen().row_text(1), "kept");
    expect_terminal_shows_model();
}

// Random runs of screen operations, presented after a few each: the terminal always shows
// exactly the model, in a window of the screen's size, in a larger one, and in one of 24
// rows that goes to 25 and back now and then. Fixed seeds, so a failure repeats.
TEST_P(PresenterTest, TerminalFollowsTheModelThroughRandomChanges) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const bool short_window = seed > 6;
        const bool larger = !short_window && seed % 2 == 0;
        pty.resize(short_window ? 24 : larger ? 30 : 25, larger ? 100 : 80);
        presenter.terminal_resized();
        take_output();
        std::mt19937 random(seed);
        auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (int step = 0; step < 150; ++step) {
            switch (pick(0, 9)) {
                case 0:
                    screen.set_color(pick(0, 31), pick(0, 15));
                    break;
                case 1: {
                    const int top = pick(1, 25);
                    screen.set_text_viewport(top, pick(top, 25));
                    break;
                }
                case 2:
                    screen.locate(screen.state().viewport_bottom, pick(1, 80), pick(0, 1));
                    break;
                case 3:
                    screen.show_reading_cursor(pick(0, 1) == 0 ? console::CursorShape::underline
                                                               : console::CursorShape::lower_half);
                    break;
                case 4:
                    screen.hide_reading_cursor();
                    break;
                case 5:
                    if (pick(0, 5) == 0) {
                        screen.clear_screen();
                    }
                    break;
                default: {
                    std::string text;
                    for (int n = pick(0, 90); n > 0; --n) {
                        text += static_cast<char>(pick(0, 255));
                    }
                    screen.print_text(text, pick(0, 1) == 1);
                }
            }
            if (short_window && pick(0, 30) == 0) {
                const int rows = pty.screen().rows() == 24 ? 25 : 24;
                pty.resize(rows, 80);
                presenter.terminal_resized();
                take_output();
            }
            if (pick(0, 3) == 0) {
                if (short_window && pick(0, 2) != 0) {
                    // Row 24 blanked in black, as the program's screens leave it, and the
                    // cursor elsewhere.
                    screen.set_color(pick(0, 15), 0);
                    screen.set_text_viewport(24, 24);
                    screen.clear_screen();
                    const int top = pick(1, 23);
                    screen.set_text_viewport(top, pick(top, 25));
                }
                present();
                if (pty.screen().rows() == 24 && !row_24_holds_nothing(screen)) {
                    ASSERT_EQ(pty.screen().row_text(1).rfind("weichentest needs a terminal of "
                                                             "at least 80x25",
                                                             0),
                              0u);
                    continue;
                }
                expect_terminal_shows_model();
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothWaysOfErasing, PresenterTest,
                         ::testing::Values(terminal::TerminalErase::default_colours,
                                           terminal::TerminalErase::current_colours),
                         [](const auto& info) {
                             return info.param == terminal::TerminalErase::current_colours
                                        ? std::string("ErasesInCurrentColours")
                                        : std::string("SpacesForBlanks");
                         });

}  // namespace
