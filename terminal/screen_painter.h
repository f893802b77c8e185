#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/cursor_moves.h"
#include "terminal/terminal_glyphs.h"

namespace terminal {

// How the terminal fills what it erases: in its own default colours, which no cell of the
// screen has (so blank cells are written as spaces), or in the colours in force, as the PC
// screen does (so an erase stands for a run of blank cells).
enum class TerminalErase : std::uint8_t { default_colours, current_colours };

// What the terminal shows, as far as the renderer knows: each cell (nullopt where not
// known), the cursor and the colours in force.
struct TerminalPicture {
    std::array<std::optional<console::Cell>, console::screen_rows * console::screen_columns>
        cells{};
    KnownCursor cursor;
    std::optional<std::uint8_t> pen;

    // Contents, cursor and pen all unknown, as after a disturbance.
    void forget() { *this = TerminalPicture{}; }
};

// The window the screen stands in, as the painter needs it.
struct PaintWindow {
    int rows = console::screen_rows;    // the screen's rows that it shows, from the first
    bool line_feeds = false;            // rows below the screen's: a line feed never scrolls
    bool erase_ends_at_screen = false;  // 80 columns: erasing a row's end stays on the screen
    bool clear_ends_at_screen = false;  // 80 x 25: clearing the window stays on the screen
    bool rows_end_at_screen = false;    // 25 rows: rows moved down leave the window after row 25
};

// Writes the bytes that bring the terminal from what a TerminalPicture holds to a screen, in
// the fewest bytes it finds: the changed cells, short gaps between them written rather than
// jumped, the shortest cursor moves and colour changes, and, where the terminal erases in
// the colours in force, the ends of rows erased and the window cleared first when that is
// shorter; where the window ends at the screen's last row, rows that stand elsewhere now
// moved there in one piece (lines inserted or deleted) when that is shorter.
class ScreenPainter {
  public:
    ScreenPainter(const GlyphTable& glyphs, TerminalErase erase, PaintWindow window);

    // The bytes; `picture` then holds the screen. After `picture.forget()` the window is
    // cleared first, whatever it held.
    std::string paint(TerminalPicture& picture, std::span<const console::Cell> screen) const;

  private:
    struct Row;
    // `count` lines inserted (the rows from `row` on move down) or deleted (the rows below
    // move up to `row`); the window's last rows leave it or come in blank.
    struct LineMove {
        int row = 1;
        int count = 1;
        bool insert = true;
    };

    std::string paint_by_changes(TerminalPicture& picture,
                                 std::span<const console::Cell> screen) const;
    std::string paint_after_clearing(TerminalPicture& picture,
                                     std::span<const console::Cell> screen) const;
    std::string paint_row(Row& row) const;
    std::vector<LineMove> line_moves_worth_trying(const TerminalPicture& picture,
                                                  std::span<const console::Cell> screen) const;
    std::string move_lines(TerminalPicture& picture, LineMove move,
                           std::span<const console::Cell> screen) const;
    bool row_shows(const TerminalPicture& picture, int picture_row,
                   std::span<const console::Cell> screen, int screen_row) const;
    void write_cells(std::string& out, Row& row, int first, int last) const;
    void write_cell(std::string& out, Row& row, int column) const;
    std::string write_gap(const Row& row, int from, int to, std::optional<std::uint8_t>& pen) const;
    bool shows(const std::optional<console::Cell>& shown, console::Cell wanted) const;
    bool blank(console::Cell cell) const { return blank_glyph_[cell.character]; }
    bool erasable(std::uint8_t attribute, bool ends_at_screen) const;
    std::uint8_t clearing_attribute(std::span<const console::Cell> screen) const;
    bool clearing_may_be_shorter(std::span<const console::Cell> screen,
                                 std::size_t bytes_by_changes) const;

    const GlyphTable& glyphs_;
    TerminalErase erase_;
    PaintWindow window_;
    std::array<bool, 256> blank_glyph_{};
};

}  // namespace terminal
