#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/cursor_shape_codes.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_glyphs.h"

namespace terminal {

// Rows and columns of the terminal window; 0 where the terminal does not say.
struct TerminalSize {
    int rows = 0;
    int columns = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The lines shown instead of the screen while the window is too small for it: the size
// needed, the window's, and how to end the program meanwhile; broken between words to the
// window's width (a word wider than the window is cut) and no more of them than the window
// has rows.
std::vector<std::string> small_terminal_notice(TerminalSize size, int rows_needed);

// Turns the screen model into the bytes that bring an xterm-compatible terminal from what it
// shows to what the model holds: only what changed, in the fewest bytes the painter finds,
// nothing at all when nothing changed. An update larger than a few cells is one
// synchronized update. The screen is drawn in rows 1-25, columns 1-80 of the window, with
// autowrap off and output processing off (the terminal session sees to both), so the last
// cell can be written without scrolling and a line feed only moves down.
//
// A window of 24 rows shows the screen without its row 24: rows 1-23 stand where they are
// and row 25 (the key help of the test screen) is the window's last row. Rows 21-24 hold
// nothing on every screen of the program, and leaving out always the same one keeps the
// picture still: nothing moves when a screen changes, or when the window grows from 24 to
// 25 rows and back. Should row 24 ever hold something (a character, a coloured background,
// the cursor shown there), the notice is shown instead until it holds nothing again.
class ScreenRenderer {
  public:
    explicit ScreenRenderer(GlyphTable glyphs, CursorShapeCodes cursor_codes = xterm_cursor_codes,
                            TerminalErase erase = TerminalErase::default_colours);

    // The window has this size now; the next render repaints everything.
    void set_terminal_size(TerminalSize size);
    // The terminal's contents are no longer known; the next render repaints everything.
    void repaint_all();

    // The bytes for the next update; empty when the terminal already shows all of it.
    std::string render(std::span<const console::Cell> cells, const console::CursorDisplay& cursor);
    // The last screen given to render() once more (everything of it after a new size).
    std::string render_again();

    // Where what follows the program goes, once the last screen is rendered: column 1 of the
    // window's row that shows the screen's row `row_below_text` (26: the row below the
    // screen), or of the row below the notice while it stands; the rest of the window is
    // erased from there, in the colours in force (the caller resets them first). Where that
    // row lies below the window, the window scrolls up to it.
    std::string prompt_position(int row_below_text) const;

    // The notice stands instead of the screen: the window is too small for what it holds.
    bool showing_notice() const { return notice_rows_needed_ != 0; }
    // Whether the characters a console shows (row by row, `columns` wide) are those of the
    // screen last rendered; true when that is not known (a repaint is due anyway, or the
    // window is too small for the screen).
    bool shown_in(std::span<const char32_t> console_cells, int columns) const;

  private:
    enum class Fit : std::uint8_t { whole, without_row_24, too_small };

    Fit fit() const;
    PaintWindow paint_window() const;
    // The screen as the window shows it: without row 24 in a window of 24 rows.
    std::span<const console::Cell> window_cells();
    // The window's row that shows a row of the screen.
    int window_row(int screen_row) const;
    std::string render_notice(int rows_needed);
    void put_cursor(std::string& out, const console::CursorDisplay& cursor);
    void paint_beside_screen(std::string& out);

    GlyphTable glyphs_;
    CursorShapeCodes cursor_codes_;
    TerminalErase erase_;
    TerminalSize size_{};
    bool repaint_all_ = true;
    Fit fit_ = Fit::whole;        // how the screen was drawn last
    int notice_rows_needed_ = 0;  // while the notice stands: the rows it asks for
    // The last screen given to render().
    std::array<console::Cell, console::screen_rows * console::screen_columns> shown_{};
    // It without row 24, for a window of 24 rows.
    std::array<console::Cell, console::screen_rows * console::screen_columns> shortened_{};
    console::CursorDisplay shown_cursor_{};
    // What the terminal has now.
    TerminalPicture terminal_;
    std::optional<bool> cursor_shown_;
    std::optional<console::CursorShape> cursor_shape_;
};

}  // namespace terminal
