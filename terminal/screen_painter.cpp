#include "terminal/screen_painter.h"

#include <algorithm>
#include <cstddef>

#include "terminal/escape_codes.h"
#include "terminal/pen_codes.h"

namespace terminal {

namespace {

using console::Cell;
using console::screen_columns;

// A gap longer than this always costs more to write than the longest cursor move.
constexpr int longest_written_gap = 8;
constexpr std::uint8_t background_black = 0x00;

std::size_t index_of(int row, int column) {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(screen_columns) +
           static_cast<std::size_t>(column - 1);
}

}  // namespace

// One row of the screen while it is painted: what it should show, what the terminal
// shows, and the terminal's cursor and pen.
struct ScreenPainter::Row {
    int number = 1;
    std::span<const Cell> wanted;
    std::array<std::optional<Cell>, screen_columns> shown{};
    KnownCursor cursor;
    std::optional<std::uint8_t> pen;

    Cell want(int column) const { return wanted[static_cast<std::size_t>(column - 1)]; }
    std::optional<Cell>& at(int column) { return shown[static_cast<std::size_t>(column - 1)]; }
    const std::optional<Cell>& at(int column) const {
        return shown[static_cast<std::size_t>(column - 1)];
    }
};

ScreenPainter::ScreenPainter(const GlyphTable& glyphs, TerminalErase erase, PaintWindow window)
    : glyphs_(glyphs), erase_(erase), window_(window) {
    for (std::size_t byte = 0; byte < blank_glyph_.size(); ++byte) {
        blank_glyph_[byte] = glyphs_[byte] == " ";
    }
}

bool ScreenPainter::shows(const std::optional<Cell>& shown, Cell wanted) const {
    return shown && shown->attribute == wanted.attribute &&
           (shown->character == wanted.character || (blank(*shown) && blank(wanted)));
}

// An erase gives its cells the pen's colours but no blink. Where it reaches beyond the
// screen it stays black there, as the PC's screen is around its 80 x 25 cells.
bool ScreenPainter::erasable(std::uint8_t attribute, bool ends_at_screen) const {
    return erase_ == TerminalErase::current_colours &&
           (attribute & console::attribute_blink) == 0 &&
           (ends_at_screen || (attribute & console::attribute_background_mask) == background_black);
}

std::string ScreenPainter::paint(TerminalPicture& picture, std::span<const Cell> screen) const {
    if (std::none_of(picture.cells.begin(), picture.cells.end(),
                     [](const auto& cell) { return cell.has_value(); })) {
        return paint_after_clearing(picture, screen);
    }
    TerminalPicture best = picture;
    std::string out = paint_by_changes(best, screen);
    const auto keep_if_shorter = [&](TerminalPicture& tried, std::string tried_out) {
        if (tried_out.size() < out.size()) {
            best = tried;
            out = std::move(tried_out);
        }
    };
    if (erase_ == TerminalErase::current_colours && clearing_may_be_shorter(screen, out.size())) {
        TerminalPicture cleared = picture;
        std::string out_after_clearing = paint_after_clearing(cleared, screen);
        keep_if_shorter(cleared, std::move(out_after_clearing));
    }
    for (const LineMove move : line_moves_worth_trying(picture, screen)) {
        TerminalPicture moved = picture;
        std::string out_moved = move_lines(moved, move, screen);
        out_moved += paint_by_changes(moved, screen);
        keep_if_shorter(moved, std::move(out_moved));
    }
    picture = best;
    return out;
}

std::string ScreenPainter::paint_after_clearing(TerminalPicture& picture,
                                                std::span<const Cell> screen) const {
    std::string out;
    if (erase_ == TerminalErase::current_colours) {
        const std::uint8_t attribute = clearing_attribute(screen);
        out += pen_change(picture.pen, attribute);
        picture.pen = attribute;
        picture.cells.fill(Cell{' ', attribute});
    } else {
        // The terminal's own colours, which no cell has: every cell is written after it.
        out += escape_codes::pen_reset;
        picture.pen.reset();
        picture.cells.fill(std::nullopt);
    }
    out += escape_codes::clear_screen;
    return out + paint_by_changes(picture, screen);
}

// After clearing the window every cell that the erase did not make right costs a byte at
// least: most frames change too little for that to pay.
bool ScreenPainter::clearing_may_be_shorter(std::span<const Cell> screen,
                                            std::size_t bytes_by_changes) const {
    const Cell blank_cell{' ', clearing_attribute(screen)};
    const auto shown = screen.first(index_of(window_.rows + 1, 1));
    const auto left_wrong = static_cast<std::size_t>(std::count_if(
        shown.begin(), shown.end(), [&](Cell cell) { return !shows(blank_cell, cell); }));
    return left_wrong + escape_codes::clear_screen.size() < bytes_by_changes;
}

// The blank cells' most frequent attribute that may clear the window; light grey on black
// where none may.
std::uint8_t ScreenPainter::clearing_attribute(std::span<const Cell> screen) const {
    std::array<int, 256> blanks{};
    for (const Cell cell : screen.first(index_of(window_.rows + 1, 1))) {
        if (blank(cell) && erasable(cell.attribute, window_.clear_ends_at_screen)) {
            ++blanks[cell.attribute];
        }
    }
    const auto most = std::max_element(blanks.begin(), blanks.end());
    return *most > 0 ? static_cast<std::uint8_t>(most - blanks.begin())
                     : console::attribute_at_start;
}

std::string ScreenPainter::paint_by_changes(TerminalPicture& picture,
                                            std::span<const Cell> screen) const {
    std::string out;
    for (int number = 1; number <= window_.rows; ++number) {
        Row row;
        row.number = number;
        row.wanted = screen.subspan(index_of(number, 1), screen_columns);
        std::copy_n(picture.cells.begin() + static_cast<std::ptrdiff_t>(index_of(number, 1)),
                    screen_columns, row.shown.begin());
        row.cursor = picture.cursor;
        row.pen = picture.pen;
        out += paint_row(row);
        std::copy(row.shown.begin(), row.shown.end(),
                  picture.cells.begin() + static_cast<std::ptrdiff_t>(index_of(number, 1)));
        picture.cursor = row.cursor;
        picture.pen = row.pen;
    }
    return out;
}

// The row's changed cells written; or, where that is shorter, those before the blank run at
// the row's end, and the rest of the run erased.
std::string ScreenPainter::paint_row(Row& row) const {
    int first_change = 1;
    while (first_change <= screen_columns && shows(row.at(first_change), row.want(first_change))) {
        ++first_change;
    }
    if (first_change > screen_columns) {
        return {};
    }
    Row written = row;
    std::string out;
    write_cells(out, written, first_change, screen_columns);

    const Cell last = row.want(screen_columns);
    if (blank(last) && erasable(last.attribute, window_.erase_ends_at_screen)) {
        int run = screen_columns;
        while (run > 1 && blank(row.want(run - 1)) &&
               row.want(run - 1).attribute == last.attribute) {
            --run;
        }
        int erase_from = std::max(run, first_change);
        while (erase_from <= screen_columns && shows(row.at(erase_from), row.want(erase_from))) {
            ++erase_from;
        }
        if (erase_from <= screen_columns) {
            Row erased = row;
            std::string out_erased;
            write_cells(out_erased, erased, first_change, erase_from - 1);
            const CellPosition start{row.number, erase_from};
            out_erased += cheapest_cursor_move(erased.cursor, start, window_.line_feeds);
            out_erased += pen_change(erased.pen, last.attribute);
            out_erased += escape_codes::erase_line_end;
            erased.cursor = KnownCursor::at(start);
            erased.pen = last.attribute;
            for (int column = erase_from; column <= screen_columns; ++column) {
                erased.at(column) = Cell{' ', last.attribute};
            }
            if (out_erased.size() < out.size()) {
                row = erased;
                return out_erased;
            }
        }
    }
    row = written;
    return out;
}

// Every cell of columns first..last that the terminal does not show yet.
void ScreenPainter::write_cells(std::string& out, Row& row, int first, int last) const {
    for (int column = first; column <= last; ++column) {
        if (!shows(row.at(column), row.want(column))) {
            write_cell(out, row, column);
        }
    }
}

void ScreenPainter::write_cell(std::string& out, Row& row, int column) const {
    const Cell cell = row.want(column);
    const CellPosition target{row.number, column};
    if (!row.cursor.is_at(target)) {
        std::string move = cheapest_cursor_move(row.cursor, target, window_.line_feeds);
        std::string pen = pen_change(row.pen, cell.attribute);
        // A few cells before this one, reached by a shorter move (or where the cursor is)
        // and written again as they are, may cost less than the move to this one.
        int gap_start = column;
        for (int start = std::max(1, column - longest_written_gap); start < column; ++start) {
            std::string to_start =
                cheapest_cursor_move(row.cursor, {row.number, start}, window_.line_feeds);
            if (to_start.size() >= move.size() + pen.size()) {
                continue;
            }
            std::optional<std::uint8_t> pen_after_gap = row.pen;
            std::string gap = to_start + write_gap(row, start, column - 1, pen_after_gap);
            std::string pen_then = pen_change(pen_after_gap, cell.attribute);
            if (gap.size() + pen_then.size() < move.size() + pen.size()) {
                move = std::move(gap);
                pen = std::move(pen_then);
                gap_start = start;
            }
        }
        if (gap_start < column) {
            std::optional<std::uint8_t> pen_after_gap = row.pen;
            write_gap(row, gap_start, column - 1, pen_after_gap);
            row.pen = pen_after_gap;
            for (int at = gap_start; at < column; ++at) {
                row.at(at) = row.want(at);
            }
        }
        out += move;
        out += pen;
    } else {
        out += pen_change(row.pen, cell.attribute);
    }
    row.pen = cell.attribute;
    out += glyphs_[cell.character];
    row.at(column) = cell;
    // After the last column the terminal's cursor stays put or waits to wrap, depending on
    // the terminal; either way it is still on the row.
    row.cursor = column < screen_columns ? KnownCursor::at({row.number, column + 1})
                                         : KnownCursor{row.number, std::nullopt};
}

// The screen's cells from..to written as they are, with the colour changes they need.
std::string ScreenPainter::write_gap(const Row& row, int from, int to,
                                     std::optional<std::uint8_t>& pen) const {
    std::string out;
    for (int column = from; column <= to; ++column) {
        const Cell cell = row.want(column);
        out += pen_change(pen, cell.attribute);
        pen = cell.attribute;
        out += glyphs_[cell.character];
    }
    return out;
}

}  // namespace terminal
