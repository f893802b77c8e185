#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "terminal/screen_renderer.h"

namespace {

using console::Cell;

constexpr int kRows = console::screen_rows;
constexpr int kColumns = console::screen_columns;

// A screen with a line of text and umlauts (code page 437), rendered on an 80 x 25 console.
struct Drawn {
    std::array<Cell, kRows * kColumns> cells{};
    terminal::ScreenRenderer renderer{terminal::make_glyph_table(terminal::TerminalCharset::utf8)};

    explicit Drawn(terminal::TerminalSize size = {kRows, kColumns}) {
        constexpr std::string_view text = "Gr\x81\xE1 an \x9A";  // Grüß an Ü
        for (std::size_t i = 0; i < text.size(); ++i) {
            cells[static_cast<std::size_t>(2 * kColumns) + 4 + i] =
                Cell{static_cast<std::uint8_t>(text[i]), 0x07};
        }
        renderer.set_terminal_size(size);
        renderer.render(cells, {});
    }
};

// What the console shows of that screen, `columns` wide: blanks where nothing was written.
std::vector<char32_t> console_showing_it(int columns, int rows = kRows) {
    std::vector<char32_t> shown(static_cast<std::size_t>(columns * rows), U' ');
    constexpr std::u32string_view text = U"Grüß an Ü";
    std::copy(text.begin(), text.end(), shown.begin() + 2 * columns + 4);
    return shown;
}

TEST(ScreenReadback, TheConsoleShowsWhatWasDrawn) {
    Drawn drawn;
    EXPECT_TRUE(drawn.renderer.shown_in(console_showing_it(kColumns), kColumns));
    // A cell that reads 0 was never written: blank.
    std::vector<char32_t> zeros = console_showing_it(kColumns);
    zeros.back() = 0;
    EXPECT_TRUE(drawn.renderer.shown_in(zeros, kColumns));
    // A wider console shows the screen in its top left corner.
    Drawn wide({30, 100});
    EXPECT_TRUE(wide.renderer.shown_in(console_showing_it(100, 30), 100));
}

TEST(ScreenReadback, SomethingWrittenOverTheScreenIsSeen) {
    struct Case {
        const char* what;
        std::size_t at;
        char32_t shown;
    };
    for (const Case& one :
         {Case{"a letter over a blank", 0, U'X'}, Case{"an umlaut changed", 2 * kColumns + 6, U'u'},
          Case{"the last cell", kRows * kColumns - 1, U'['}}) {
        Drawn drawn;
        std::vector<char32_t> shown = console_showing_it(kColumns);
        shown[one.at] = one.shown;
        EXPECT_FALSE(drawn.renderer.shown_in(shown, kColumns)) << one.what;
    }
}

TEST(ScreenReadback, NothingToCompareAnswersShown) {
    std::vector<char32_t> overwritten(static_cast<std::size_t>(kRows * kColumns), U'X');
    Drawn pending;
    pending.renderer.repaint_all();  // a repaint is due anyway
    EXPECT_TRUE(pending.renderer.shown_in(overwritten, kColumns));
    Drawn narrow({25, 60});  // the window shows the notice, not the screen
    EXPECT_TRUE(narrow.renderer.shown_in(overwritten, 60));
    Drawn drawn;
    EXPECT_TRUE(drawn.renderer.shown_in(std::span(overwritten).first(100), kColumns));
}

}  // namespace
