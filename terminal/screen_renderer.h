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

// The lines shown instead of the screen while the window is too small for it, broken
// between words to the window's width (a word wider than the window is cut) and no more
// of them than the window has rows.
std::vector<std::string> small_terminal_notice(TerminalSize size);

// Turns the screen model into the bytes that bring an xterm-compatible terminal from what it
// shows to what the model holds: only what changed, in the fewest bytes the painter finds,
// nothing at all when nothing changed. An update larger than a few cells is one
// synchronized update. The screen is drawn in rows 1-25, columns 1-80 of the window, with
// autowrap off and output processing off (the terminal session sees to both), so the last
// cell can be written without scrolling and a line feed only moves down.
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

    // Whether the characters a console shows (row by row, `columns` wide) are those of the
    // screen last rendered; true when that is not known (a repaint is due anyway, or the
    // window is too small for the screen).
    bool shown_in(std::span<const char32_t> console_cells, int columns) const;

  private:
    bool fits_screen() const;
    PaintWindow paint_window() const;
    std::string render_notice();
    void put_cursor(std::string& out, const console::CursorDisplay& cursor);

    GlyphTable glyphs_;
    CursorShapeCodes cursor_codes_;
    TerminalErase erase_;
    TerminalSize size_{};
    bool repaint_all_ = true;
    bool showing_notice_ = false;
    // The last screen given to render().
    std::array<console::Cell, console::screen_rows * console::screen_columns> shown_{};
    console::CursorDisplay shown_cursor_{};
    // What the terminal has now.
    TerminalPicture terminal_;
    std::optional<bool> cursor_shown_;
    std::optional<console::CursorShape> cursor_shape_;
};

}  // namespace terminal
