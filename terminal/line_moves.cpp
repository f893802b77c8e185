// The painter's line moves: rows the terminal shows that the screen now has a few rows
// higher or lower (a screen whose text moved down) cost one insert or delete of lines.

#include <algorithm>
#include <cstddef>
#include <map>

#include "terminal/escape_codes.h"
#include "terminal/pen_codes.h"
#include "terminal/screen_painter.h"

namespace terminal {

namespace {

using console::Cell;
using console::screen_columns;
using console::screen_rows;

// Where a move lines up the rows that match, the first moved row may also be a few rows
// higher: a row there may match in part.
constexpr int rows_tried_above = 3;
// The distances with the most matching rows that are tried.
constexpr std::size_t most_distances_tried = 4;
constexpr char insert_lines = 'L';
constexpr char delete_lines = 'M';

std::size_t index_of(int row, int column) {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(screen_columns) +
           static_cast<std::size_t>(column - 1);
}

}  // namespace

bool ScreenPainter::row_shows(const TerminalPicture& picture, int picture_row,
                              std::span<const Cell> screen, int screen_row) const {
    for (int column = 1; column <= screen_columns; ++column) {
        if (!shows(picture.cells[index_of(picture_row, column)],
                   screen[index_of(screen_row, column)])) {
            return false;
        }
    }
    return true;
}

std::vector<ScreenPainter::LineMove> ScreenPainter::line_moves_worth_trying(
    const TerminalPicture& picture, std::span<const Cell> screen) const {
    if (!window_.rows_end_at_screen) {
        return {};
    }
    // For each distance (screen row minus terminal row) the rows that match and the first
    // of them on the screen.
    struct Matches {
        int rows = 0;
        int first_screen_row = screen_rows;
    };
    std::map<int, Matches> by_distance;
    for (int screen_row = 1; screen_row <= screen_rows; ++screen_row) {
        const auto row = screen.subspan(index_of(screen_row, 1), screen_columns);
        // A blank row costs little anyway, and matches every other blank row.
        const bool has_text =
            std::any_of(row.begin(), row.end(), [this](Cell cell) { return !blank(cell); });
        if (!has_text || row_shows(picture, screen_row, screen, screen_row)) {
            continue;
        }
        for (int picture_row = 1; picture_row <= screen_rows; ++picture_row) {
            if (picture_row != screen_row && row_shows(picture, picture_row, screen, screen_row)) {
                Matches& matches = by_distance[screen_row - picture_row];
                ++matches.rows;
                matches.first_screen_row = std::min(matches.first_screen_row, screen_row);
            }
        }
    }
    std::vector<std::pair<int, Matches>> distances(by_distance.begin(), by_distance.end());
    std::sort(distances.begin(), distances.end(),
              [](const auto& a, const auto& b) { return a.second.rows > b.second.rows; });
    distances.resize(std::min(distances.size(), most_distances_tried));
    std::vector<LineMove> moves;
    for (const auto& [distance, matches] : distances) {
        // Rows moved down by `distance`: lines inserted at the first matching row's old
        // place or a little above; moved up: lines deleted at its new place or above.
        const int lowest =
            distance > 0 ? matches.first_screen_row - distance : matches.first_screen_row;
        const int count = distance > 0 ? distance : -distance;
        for (int row = std::max(1, lowest - rows_tried_above); row <= lowest; ++row) {
            if (row + count <= screen_rows) {  // some rows stay in the window and move
                moves.push_back({row, count, distance > 0});
            }
        }
    }
    return moves;
}

std::string ScreenPainter::move_lines(TerminalPicture& picture, LineMove move,
                                      std::span<const Cell> screen) const {
    // From the row's first column, where every terminal leaves the cursor after it.
    const CellPosition start{move.row, 1};
    std::string out = cheapest_cursor_move(picture.cursor, start, window_.line_feeds);
    picture.cursor = KnownCursor::at(start);
    // The lines that come in are blank in the pen's colours, or the terminal's own.
    std::optional<Cell> blank_line;
    if (erase_ == TerminalErase::current_colours) {
        std::uint8_t attribute = picture.pen.value_or(console::attribute_at_start);
        if (!erasable(attribute, window_.erase_ends_at_screen)) {
            attribute = clearing_attribute(screen);
        }
        out += pen_change(picture.pen, attribute);
        picture.pen = attribute;
        blank_line = Cell{' ', attribute};
    }
    out += escape_codes::csi;
    if (move.count != 1) {
        out += std::to_string(move.count);
    }
    out += move.insert ? insert_lines : delete_lines;

    auto& cells = picture.cells;
    const auto row_start = [&cells](int row) {
        return cells.begin() + static_cast<std::ptrdiff_t>(index_of(row, 1));
    };
    const int moved_rows = screen_rows - (move.row - 1) - move.count;
    if (move.insert) {
        std::copy_backward(row_start(move.row), row_start(move.row + moved_rows),
                           row_start(move.row + move.count + moved_rows));
        std::fill(row_start(move.row), row_start(move.row + move.count), blank_line);
    } else {
        std::copy(row_start(move.row + move.count), cells.end(), row_start(move.row));
        std::fill(row_start(move.row + moved_rows), cells.end(), blank_line);
    }
    return out;
}

}  // namespace terminal
