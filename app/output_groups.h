#pragma once

#include "console/types.h"

namespace app {

using console::Integer;

inline constexpr Integer output_count = 32;
inline constexpr Integer outputs_per_register = 8;
inline constexpr Integer no_output_yet = -1;

// Where one of the 32 outputs lives: its register on the card and its bit, and where the
// status grid shows it.
struct OutputPlace {
    Integer register_offset;  // added to the card address: +0, +2, +1, +3 by group
    Integer bit_position;     // 0-7 within the register
    int grid_row;             // 12 or 14
    int grid_column;          // first column of the 4-column cell
    Integer label;            // 1-16 on the first row, 20-35 on the second
};

OutputPlace output_place(Integer output_number);

}  // namespace app
