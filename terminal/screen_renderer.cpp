#include "terminal/screen_renderer.h"

#include "terminal/escape_codes.h"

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

}  // namespace

std::vector<std::string> small_terminal_notice(TerminalSize size) {
    const std::string text = "weichentest needs a terminal of at least " +
                             std::to_string(console::screen_columns) + "x" +
                             std::to_string(console::screen_rows) + "; this one is " +
                             std::to_string(size.columns) + "x" + std::to_string(size.rows);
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
    showing_notice_ = false;
    repaint_all();
}

void ScreenRenderer::repaint_all() {
    repaint_all_ = true;
}

PaintWindow ScreenRenderer::paint_window() const {
    // A line feed scrolls only on the window's last row, which it never leaves; but a window
    // of unknown size may be smaller than it says.
    return {.line_feeds = size_.rows >= console::screen_rows,
            .erase_ends_at_screen = size_.columns == console::screen_columns,
            .clear_ends_at_screen =
                size_.columns == console::screen_columns && size_.rows == console::screen_rows,
            .rows_end_at_screen = size_.rows == console::screen_rows};
}

bool ScreenRenderer::fits_screen() const {
    // A terminal that does not tell its size is taken to be large enough.
    const bool known = size_.rows > 0 && size_.columns > 0;
    return !known ||
           (size_.rows >= console::screen_rows && size_.columns >= console::screen_columns);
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
    if (!fits_screen()) {
        // Kept for the repaint once the window is large enough again.
        return showing_notice_ ? std::string{} : render_notice();
    }
    std::string out;
    if (std::exchange(repaint_all_, false)) {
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
    out += ScreenPainter(glyphs_, erase_, paint_window()).paint(terminal_, shown_);
    put_cursor(out, cursor);
    if (out.size() <= largest_unbracketed_update) {
        return out;
    }
    return std::string(update_begin) + out + std::string(update_end);
}

std::string ScreenRenderer::render_notice() {
    std::string out(update_begin);
    out += pen_reset;
    out += cursor_hide;
    out += escape_codes::cursor_home;
    out += escape_codes::clear_screen;
    int row = 1;
    for (const std::string& line : small_terminal_notice(size_)) {
        if (row > 1) {
            out += csi;
            out += std::to_string(row);
            out += ";1H";
        }
        out += line;
        ++row;
    }
    out += update_end;
    showing_notice_ = true;
    repaint_all_ = true;
    cursor_shown_ = false;
    return out;
}

void ScreenRenderer::put_cursor(std::string& out, const console::CursorDisplay& cursor) {
    // A hidden cursor stays wherever the last cell left it.
    if (!cursor.shown) {
        return;
    }
    out += cheapest_cursor_move(terminal_.cursor, {cursor.row, cursor.column},
                                paint_window().line_feeds);
    terminal_.cursor = KnownCursor::at({cursor.row, cursor.column});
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
