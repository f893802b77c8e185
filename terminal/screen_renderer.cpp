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

// The PC colour numbers in the order of the terminal's colour numbers (blue is 1 on the PC
// and 4 on the terminal, red the other way round, cyan and brown likewise).
constexpr std::array<int, 8> terminal_colour_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int sgr_foreground = 30;
constexpr int sgr_bright_foreground = 90;
constexpr int sgr_background = 40;
// The Linux text console shows the bright colours by intensity, which a colour of its own
// does not reset.
constexpr int sgr_normal_intensity = 22;
constexpr int sgr_blink_on = 5;
constexpr int sgr_blink_off = 25;
constexpr int pc_bright = 8;

int foreground_code(std::uint8_t attribute) {
    // The low four bits: 0 to 15.
    const auto colour = static_cast<std::size_t>(attribute & console::attribute_foreground_mask);
    return colour < pc_bright ? sgr_foreground + terminal_colour_of_pc[colour]
                              : sgr_bright_foreground + terminal_colour_of_pc[colour - pc_bright];
}

int background_code(std::uint8_t attribute) {
    return sgr_background +
           terminal_colour_of_pc[(attribute & console::attribute_background_mask) >> 4];
}

bool bright(std::uint8_t attribute) {
    return (attribute & console::attribute_foreground_mask) >= pc_bright;
}

bool blinks(std::uint8_t attribute) {
    return (attribute & console::attribute_blink) != 0;
}

void append_number(std::string& out, int value) {
    out += std::to_string(value);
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

ScreenRenderer::ScreenRenderer(GlyphTable glyphs, CursorShapeCodes cursor_codes)
    : glyphs_(std::move(glyphs)), cursor_codes_(cursor_codes) {}

void ScreenRenderer::set_terminal_size(TerminalSize size) {
    size_ = size;
    notice_rows_needed_ = 0;
    repaint_all();
}

void ScreenRenderer::repaint_all() {
    repaint_all_ = true;
}

namespace {

constexpr int left_out_row = console::screen_rows - 1;  // row 24

bool blank_glyph(std::uint8_t character) {
    constexpr std::uint8_t blank = 32;
    constexpr std::uint8_t nul = 0;
    constexpr std::uint8_t non_breaking_blank = 255;
    return character == blank || character == nul || character == non_breaking_blank;
}

// Nothing on the row would show in a window that erased it: blanks on black, no cursor.
bool row_holds_nothing(std::span<const console::Cell> cells, const console::CursorDisplay& cursor,
                       int row) {
    if (cursor.shown && cursor.row == row) {
        return false;
    }
    const std::size_t first =
        static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(console::screen_columns);
    if (cells.size() < first + console::screen_columns) {
        return true;
    }
    return std::all_of(cells.begin() + static_cast<std::ptrdiff_t>(first),
                       cells.begin() + static_cast<std::ptrdiff_t>(first) + console::screen_columns,
                       [](console::Cell cell) {
                           return blank_glyph(cell.character) &&
                                  (cell.attribute & console::attribute_background_mask) == 0;
                       });
}

}  // namespace

ScreenRenderer::Fit ScreenRenderer::fit_of(std::span<const console::Cell> cells,
                                           const console::CursorDisplay& cursor) const {
    // A terminal that does not tell its size is taken to be large enough.
    if (size_.rows <= 0 || size_.columns <= 0 ||
        (size_.rows >= console::screen_rows && size_.columns >= console::screen_columns)) {
        return Fit::whole;
    }
    if (size_.rows == left_out_row && size_.columns >= console::screen_columns &&
        row_holds_nothing(cells, cursor, left_out_row)) {
        return Fit::without_row_24;
    }
    return Fit::too_small;
}

int ScreenRenderer::window_row(int screen_row) const {
    if (fit_ != Fit::without_row_24 || screen_row < left_out_row) {
        return screen_row;
    }
    return screen_row == left_out_row ? 0 : screen_row - 1;
}

std::string ScreenRenderer::render_again() {
    return render(shown_, shown_cursor_);
}

std::string ScreenRenderer::render(std::span<const console::Cell> cells,
                                   const console::CursorDisplay& cursor) {
    const std::size_t count = std::min(cells.size(), shown_.size());
    const Fit fit = fit_of(cells, cursor);
    if (fit == Fit::too_small) {
        const int rows_needed =
            row_holds_nothing(cells, cursor, left_out_row) ? left_out_row : console::screen_rows;
        // Kept for the repaint once the window is large enough again.
        if (cells.data() != shown_.data()) {
            std::copy_n(cells.begin(), count, shown_.begin());
        }
        shown_cursor_ = cursor;
        return notice_rows_needed_ == rows_needed ? std::string{} : render_notice(rows_needed);
    }
    notice_rows_needed_ = 0;
    if (fit != fit_) {
        fit_ = fit;
        repaint_all_ = true;
    }
    std::string out;
    const bool everything = std::exchange(repaint_all_, false);
    if (everything) {
        // The terminal may have lost the cursor's state along with its contents.
        cursor_shown_.reset();
        cursor_shape_.reset();
    }
    if (cursor_shown_.value_or(true) && !cursor.shown) {
        // Hidden before the cells are drawn, so it does not wander over them.
        out += cursor_hide;
        cursor_shown_ = false;
    }
    if (everything) {
        out += pen_reset;
        out += escape_codes::cursor_home;
        out += escape_codes::clear_screen;
        pen_.reset();
        terminal_cursor_ = Position{1, 1};
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (everything || cells[i] != shown_[i]) {
            put_cell(out, static_cast<int>(i) / console::screen_columns + 1,
                     static_cast<int>(i) % console::screen_columns + 1, cells[i]);
        }
    }
    if (cells.data() != shown_.data()) {
        std::copy_n(cells.begin(), count, shown_.begin());
    }
    shown_cursor_ = cursor;
    put_cursor(out, cursor);
    if (out.empty()) {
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
            append_number(out, row);
            out += ";1H";
        }
        out += line;
        ++row;
    }
    out += update_end;
    notice_rows_needed_ = rows_needed;
    repaint_all_ = true;
    pen_.reset();
    terminal_cursor_.reset();
    cursor_shown_ = false;
    return out;
}

void ScreenRenderer::put_cell(std::string& out, int screen_row, int column, console::Cell cell) {
    const int row = window_row(screen_row);
    if (row == 0) {
        return;
    }
    move_to(out, {row, column});
    set_pen(out, cell.attribute);
    out += glyphs_[cell.character];
    // After the last column the terminal's cursor stays put or waits to wrap, depending on
    // the terminal; the next cell is placed explicitly either way.
    if (column < console::screen_columns) {
        terminal_cursor_ = Position{row, column + 1};
    } else {
        terminal_cursor_.reset();
    }
}

void ScreenRenderer::move_to(std::string& out, Position target) {
    if (terminal_cursor_ == target) {
        return;
    }
    out += csi;
    append_number(out, target.row);
    out += ';';
    append_number(out, target.column);
    out += 'H';
    terminal_cursor_ = target;
}

void ScreenRenderer::set_pen(std::string& out, std::uint8_t attribute) {
    if (pen_ == attribute) {
        return;
    }
    out += csi;
    if (!pen_) {
        out += "0;";
        if (blinks(attribute)) {
            append_number(out, sgr_blink_on);
            out += ';';
        }
        append_number(out, foreground_code(attribute));
        out += ';';
        append_number(out, background_code(attribute));
    } else {
        bool first = true;
        auto part = [&](int code) {
            if (!first) {
                out += ';';
            }
            append_number(out, code);
            first = false;
        };
        if (foreground_code(*pen_) != foreground_code(attribute)) {
            if (bright(*pen_) && !bright(attribute)) {
                part(sgr_normal_intensity);
            }
            part(foreground_code(attribute));
        }
        if (background_code(*pen_) != background_code(attribute)) {
            part(background_code(attribute));
        }
        if (blinks(*pen_) != blinks(attribute)) {
            part(blinks(attribute) ? sgr_blink_on : sgr_blink_off);
        }
    }
    out += 'm';
    pen_ = attribute;
}

void ScreenRenderer::put_cursor(std::string& out, const console::CursorDisplay& cursor) {
    // A hidden cursor stays wherever the last cell left it.
    if (!cursor.shown) {
        return;
    }
    move_to(out, {window_row(cursor.row), cursor.column});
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
