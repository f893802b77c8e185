#pragma once

#include <ostream>

namespace support {

// A screen cell, (row, column) from 1, printable in test failures.
struct Position {
    int row = 0;
    int column = 0;
    friend bool operator==(const Position&, const Position&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Position& p) {
        return out << "(" << p.row << ", " << p.column << ")";
    }
};

}  // namespace support
