#include "terminal/cursor_moves.h"

#include <string_view>

#include "terminal/escape_codes.h"

namespace terminal {

namespace {

using escape_codes::csi;

// Backspaces beyond this many cost more than the relative move.
constexpr int most_backspaces = 4;

// CSI, the count (left out where it is 1, the terminal's default), the final byte.
std::string counted(int count, char final_byte) {
    std::string out(csi);
    if (count != 1) {
        out += std::to_string(count);
    }
    out += final_byte;
    return out;
}

std::string absolute_move(CellPosition target) {
    std::string out(csi);
    if (target.row != 1 || target.column != 1) {
        out += std::to_string(target.row);
    }
    if (target.column != 1) {
        out += ';';
        out += std::to_string(target.column);
    }
    out += 'H';
    return out;
}

void keep_shorter(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) {
        best = std::move(candidate);
    }
}

// To `row` from `from_row`, the column kept.
std::string vertical_move(int from_row, int row, bool line_feeds) {
    if (row == from_row) {
        return {};
    }
    std::string best = counted(row, 'd');  // line position absolute
    if (row > from_row) {
        keep_shorter(best, counted(row - from_row, 'B'));
        if (line_feeds) {
            keep_shorter(best, std::string(static_cast<std::size_t>(row - from_row), '\n'));
        }
    } else {
        keep_shorter(best, counted(from_row - row, 'A'));
    }
    return best;
}

// To `column` from `from_column` (nullopt: not known), the row kept.
std::string horizontal_move(std::optional<int> from_column, int column) {
    if (from_column == column) {
        return {};
    }
    std::string best = counted(column, 'G');  // character position absolute
    keep_shorter(best, column == 1 ? std::string("\r") : "\r" + counted(column - 1, 'C'));
    if (from_column) {
        if (column > *from_column) {
            keep_shorter(best, counted(column - *from_column, 'C'));
        } else {
            keep_shorter(best, counted(*from_column - column, 'D'));
            if (*from_column - column <= most_backspaces) {
                keep_shorter(best,
                             std::string(static_cast<std::size_t>(*from_column - column), '\b'));
            }
        }
    }
    return best;
}

}  // namespace

std::string cheapest_cursor_move(const KnownCursor& from, CellPosition target, bool line_feeds) {
    if (from.is_at(target)) {
        return {};
    }
    std::string best = absolute_move(target);
    if (from.row) {
        // The horizontal part first: a carriage return then line feeds is the usual way to
        // the start of a row below.
        keep_shorter(best, horizontal_move(from.column, target.column) +
                               vertical_move(*from.row, target.row, line_feeds));
    }
    return best;
}

}  // namespace terminal
