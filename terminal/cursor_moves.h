#pragma once

#include <optional>
#include <string>

namespace terminal {

// A cell of the window, rows and columns from 1.
struct CellPosition {
    int row = 1;
    int column = 1;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Where the terminal's cursor stands as far as the renderer knows: nowhere known, on a
// known row only (after a character in the last column, where terminals differ), or on a
// known cell.
struct KnownCursor {
    std::optional<int> row;
    std::optional<int> column;  // only with a row

    static KnownCursor at(CellPosition position) { return {position.row, position.column}; }
    bool is_at(CellPosition position) const {
        return row == position.row && column == position.column;
    }
};

// The fewest bytes that bring the cursor to `target`: an absolute move, or relative moves,
// carriage return, backspaces and line feeds where they are shorter. Line feeds only where
// `line_feeds` says the window has rows below the target (a line feed on the last row
// would scroll).
std::string cheapest_cursor_move(const KnownCursor& from, CellPosition target, bool line_feeds);

}  // namespace terminal
