#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/cursor_shape_codes.h"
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
// shows to what the model holds: only the cells that changed and the cursor, one
// synchronized update each time, nothing at all when nothing changed. The screen is drawn
// in rows 1-25, columns 1-80 of the window, with autowrap off (the terminal session sees to
// that), so the last cell can be written without scrolling.
class ScreenRenderer {
  public:
    explicit ScreenRenderer(GlyphTable glyphs, CursorShapeCodes cursor_codes = xterm_cursor_codes);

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
    struct Position {
        int row = 1;
        int column = 1;
        friend bool operator==(const Position&, const Position&) = default;
    };

    bool fits_screen() const;
    std::string render_notice();
    void put_cell(std::string& out, int row, int column, console::Cell cell);
    void move_to(std::string& out, Position target);
    void set_pen(std::string& out, std::uint8_t attribute);
    void put_cursor(std::string& out, const console::CursorDisplay& cursor);

    GlyphTable glyphs_;
    CursorShapeCodes cursor_codes_;
    TerminalSize size_{};
    bool repaint_all_ = true;
    bool showing_notice_ = false;
    // The last screen given to render(): what the terminal shows unless repaint_all_.
    std::array<console::Cell, console::screen_rows * console::screen_columns> shown_{};
    console::CursorDisplay shown_cursor_{};
    // What the terminal has now; nullopt where it is not known.
    std::optional<Position> terminal_cursor_;
    std::optional<std::uint8_t> pen_;
    std::optional<bool> cursor_shown_;
    std::optional<console::CursorShape> cursor_shape_;
};

}  // namespace terminal
