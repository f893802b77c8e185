#include "app/output_groups.h"

#include <array>

namespace app {

namespace {

// The card's register order by group of eight: the first grid row covers the registers
// +0 and +2, the second row +1 and +3.
constexpr std::array<Integer, 4> register_offset_of_group = {0, 2, 1, 3};

constexpr int first_grid_row = 12;
constexpr int second_grid_row = 14;
constexpr int cells_per_row = 16;
constexpr int cell_width = 4;
// The second row's labels continue at 20, not 17.
constexpr Integer first_row_label_base = 1;
constexpr Integer second_row_label_base = 4;

}  // namespace

OutputPlace output_place(Integer output_number) {
    const int group = output_number / outputs_per_register;
    const bool first_row = output_number < cells_per_row;
    const int index_in_row = first_row ? output_number : output_number - cells_per_row;
    return OutputPlace{
        .register_offset = register_offset_of_group[static_cast<std::size_t>(group)],
        .bit_position = static_cast<Integer>(output_number % outputs_per_register),
        .grid_row = first_row ? first_grid_row : second_grid_row,
        .grid_column = cell_width * index_in_row + 1,
        .label = static_cast<Integer>(output_number +
                                      (first_row ? first_row_label_base : second_row_label_base)),
    };
}

}  // namespace app
