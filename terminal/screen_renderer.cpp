#include "terminal/screen_renderer.h"

#include "terminal/escape_codes.h"
#include "terminal/pen_codes.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace terminal {

namespace {

using escape_codes::csi;
using escape_codes::cursor_hide;
using escape_codes::cursor_show;
using escape_codes::pen_reset;
using escape_codes::update_begin;
using escape_codes::update_end;

// An update of at most this many bytes reaches the terminal in one piece anyway; the
// synchronized update's brackets would more than double it (one step of the test loop).
constexpr std::size_t largest_unbracketed_update = 48;

constexpr int left_out_row = console::screen_rows - 1;  // row 24
constexpr std::size_t row_cells = console::screen_columns;

std::size_t first_cell_of(int row) {
    return static_cast<std::size_t>(row - 1) * row_cells;
}

bool blank_character(std::uint8_t character) {
    constexpr std::uint8_t nul = 0;
    constexpr std::uint8_t blank = 32;
    constexpr std::uint8_t non_breaking_blank = 255;
    return character == blank || character == nul || character == non_breaking_blank;
}

// Nothing on the row would show in a window that erased it: blanks on black, no cursor.
bool row_holds_nothing(std::span<const console::Cell> cells, const console::CursorDisplay& cursor,
                       int row) {
    if (cursor.shown && cursor.row == row) {
        return false;
    }
    return std::all_of(cells.begin() + static_cast<std::ptrdiff_t>(first_cell_of(row)),
                       cells.begin() + static_cast<std::ptrdiff_t>(first_cell_of(row + 1)),
                       [](console::Cell cell) {
                           return blank_character(cell.character) &&
                                  (cell.attribute & console::attribute_background_mask) == 0;
                       });
}

}  // namespace

std::vector<std::string> small_terminal_notice(TerminalSize size, int rows_needed) {
    const std::string text =
        "weichentest needs a terminal of at least " + std::to_string(console::screen_columns) +
        "x" + std::to_string(rows_needed) + "; this one is " + std::to_string(size.columns) + "x" +
        std::to_string(size.rows) + ". Ctrl+C ends the program.";
    const std::size_t width =
        size.columns > 0 ? static_cast<std::size_t>(size.columns) : text.size();
    const std::size_t most_lines = size.rows > 0 ? static_cast<std::size_t>(size.rows) : 1;
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < most_lines) {
        const std::size_t word_end = std::min(text.find(' ', at), text.size());
        const std::string_view word(text.data() + at, word_end - at);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::exchange(line, {}));
            continue;
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += word.substr(0, width - line.size());
        at = word_end + 1;
    }
    if (!line.empty() && lines.size() < most_lines) {
        lines.push_back(line);
    }
    return lines;
}

ScreenRenderer::ScreenRenderer(GlyphTable glyphs, CursorShapeCodes cursor_codes,
                               TerminalErase erase)
    : glyphs_(std::move(glyphs)), cursor_codes_(cursor_codes), erase_(erase) {}

void ScreenRenderer::set_terminal_size(TerminalSize size) {
    size_ = size;
    notice_rows_needed_ = 0;
    repaint_all();
}

void ScreenRenderer::repaint_all() {
    repaint_all_ = true;
}

PaintWindow ScreenRenderer::paint_window() const {
    const int rows = fit_ == Fit::without_row_24 ? left_out_row : console::screen_rows;
    // A line feed scrolls only on the window's last row, which it never leaves; but a window
    // of unknown size may be smaller than it says.
    return {.rows = rows,
            .line_feeds = size_.rows >= rows,
            .erase_ends_at_screen = size_.columns == console::screen_columns,
            .clear_ends_at_screen = size_.columns == console::screen_columns && size_.rows == rows,
            // Not without row 24: lines moved there would take the key help along. Nor where
            // lines that come in beside the screen would be in the terminal's own colours.
            .rows_end_at_screen =
                size_.rows == console::screen_rows && (erase_ == TerminalErase::current_colours ||
                                                       size_.columns == console::screen_columns)};
}

ScreenRenderer::Fit ScreenRenderer::fit() const {
    // A terminal that does not tell its size is taken to be large enough.
    if (size_.rows <= 0 || size_.columns <= 0 ||
        (size_.rows >= console::screen_rows && size_.columns >= console::screen_columns)) {
        return Fit::whole;
    }
    if (size_.rows == left_out_row && size_.columns >= console::screen_columns &&
        row_holds_nothing(shown_, shown_cursor_, left_out_row)) {
        return Fit::without_row_24;
    }
    return Fit::too_small;
}

std::span<const console::Cell> ScreenRenderer::window_cells() {
    if (fit_ != Fit::without_row_24) {
        return shown_;
    }
    // Rows 1-23, then row 25; the painter leaves the last row of the array alone.
    const auto row_25 = shown_.begin() + static_cast<std::ptrdiff_t>(first_cell_of(25));
    const auto row_24 = shown_.begin() + static_cast<std::ptrdiff_t>(first_cell_of(24));
    auto to = std::copy(shown_.begin(), row_24, shortened_.begin());
    to = std::copy(row_25, shown_.end(), to);
    std::copy(row_24, row_25, to);
    return shortened_;
}

int ScreenRenderer::window_row(int screen_row) const {
    return fit_ == Fit::without_row_24 && screen_row > left_out_row ? screen_row - 1 : screen_row;
}

std::string ScreenRenderer::render_again() {
    return render(shown_, shown_cursor_);
}

std::string ScreenRenderer::render(std::span<const console::Cell> cells,
                                   const console::CursorDisplay& cursor) {
    const std::size_t count = std::min(cells.size(), shown_.size());
    if (cells.data() != shown_.data()) {
        std::copy_n(cells.begin(), count, shown_.begin());
    }
    shown_cursor_ = cursor;
    const Fit fit_now = fit();
    if (fit_now == Fit::too_small) {
        // The screen is kept for the repaint once the window is large enough again.
        const int rows_needed =
            row_holds_nothing(shown_, cursor, left_out_row) ? left_out_row : console::screen_rows;
        return notice_rows_needed_ == rows_needed ? std::string{} : render_notice(rows_needed);
    }
    notice_rows_needed_ = 0;
    if (fit_now != fit_) {
        fit_ = fit_now;
        repaint_all_ = true;
    }
    std::string out;
    const bool full_redraw = std::exchange(repaint_all_, false);
    if (full_redraw) {
        // The terminal may have lost the cursor's state along with its contents.
        terminal_.forget();
        cursor_shown_.reset();
        cursor_shape_.reset();
    }
    if (cursor_shown_.value_or(true) && !cursor.shown) {
        // Hidden before the cells are drawn, so it does not wander over them.
        out += cursor_hide;
        cursor_shown_ = false;
    }
    out += ScreenPainter(glyphs_, erase_, paint_window()).paint(terminal_, window_cells());
    if (full_redraw) {
        paint_beside_screen(out);
    }
    put_cursor(out, cursor);
    if (out.size() <= largest_unbracketed_update) {
        return out;
    }
    return std::string(update_begin) + out + std::string(update_end);
}

std::string ScreenRenderer::render_notice(int rows_needed) {
    std::string out(update_begin);
    out += pen_reset;
    out += cursor_hide;
    out += escape_codes::cursor_home;
    out += escape_codes::clear_screen;
    int row = 1;
    for (const std::string& line : small_terminal_notice(size_, rows_needed)) {
        if (row > 1) {
            out += csi;
            out += std::to_string(row);
            out += ";1H";
        }
        out += line;
        ++row;
    }
    out += update_end;
    notice_rows_needed_ = rows_needed;
    repaint_all_ = true;
    cursor_shown_ = false;
    return out;
}

std::string ScreenRenderer::prompt_position(int row_below_text) const {
    const int row =
        showing_notice()
            ? static_cast<int>(small_terminal_notice(size_, notice_rows_needed_).size()) + 1
            : window_row(row_below_text);
    if (size_.rows > 0 && row > size_.rows) {
        // A line feed on the window's last row scrolls; the row that comes in is blank.
        return std::string(csi) + std::to_string(size_.rows) + "H" +
               std::string(static_cast<std::size_t>(row - size_.rows), '\n');
    }
    return std::string(csi) + std::to_string(row) + "H" + std::string(escape_codes::erase_below);
}

// A terminal that erases in its own colours leaves the window beside the screen in them: a
// light theme's white beside the black screen. Blanks in the screen's black make it the
// PC's dark border, once per full redraw; nothing else of the program writes there.
void ScreenRenderer::paint_beside_screen(std::string& out) {
    if (erase_ != TerminalErase::default_colours || size_.rows <= 0 || size_.columns <= 0) {
        return;
    }
    const int screen_rows_shown = std::min(size_.rows, paint_window().rows);
    const auto blanks = [&](int row, int column) {
        out += csi;
        out += std::to_string(row);
        if (column > 1) {
            out += ';';
            out += std::to_string(column);
        }
        out += 'H';
        out.append(static_cast<std::size_t>(size_.columns - column) + 1, ' ');
    };
    const std::size_t before = out.size();
    out += pen_change(terminal_.pen, console::attribute_at_start);
    const std::size_t pen_end = out.size();
    if (size_.columns > console::screen_columns) {
        for (int row = 1; row <= screen_rows_shown; ++row) {
            blanks(row, console::screen_columns + 1);
        }
    }
    for (int row = screen_rows_shown + 1; row <= size_.rows; ++row) {
        blanks(row, 1);
    }
    if (out.size() == pen_end) {
        out.resize(before);  // the window is the screen
        return;
    }
    terminal_.pen = console::attribute_at_start;
    terminal_.cursor = KnownCursor{};
}

void ScreenRenderer::put_cursor(std::string& out, const console::CursorDisplay& cursor) {
    // A hidden cursor stays wherever the last cell left it.
    if (!cursor.shown) {
        return;
    }
    const CellPosition at{window_row(cursor.row), cursor.column};
    out += cheapest_cursor_move(terminal_.cursor, at, paint_window().line_feeds);
    terminal_.cursor = KnownCursor::at(at);
    if (cursor_shape_ != cursor.shape) {
        out += cursor.shape == console::CursorShape::underline ? cursor_codes_.overwrite
                                                               : cursor_codes_.insert;
        cursor_shape_ = cursor.shape;
    }
    if (cursor_shown_ != true) {
        out += cursor_show;
        cursor_shown_ = true;
    }
}

}  // namespace terminal
