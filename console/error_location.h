#pragma once

#include <cstdint>

#include "console/run_time_error.h"

// Where a run-time error was raised, as its report names it ("at address 0031:0020"): the
// segment is the group of services, the offset the operation within the group. Each group
// lists its operations that can fail, so the report alone finds the failing operation.
namespace console::error_location {

enum class Group : std::uint16_t {
    screen = 0x0031,
    line_input = 0x0032,
    keyboard = 0x0033,
    numbers = 0x0034,
    texts = 0x0035,
    printer = 0x0036,
};

enum class ScreenOperation : std::uint16_t {
    set_text_viewport = 0x0010,
    locate = 0x0020,
    set_color = 0x0030,
    print_formatted = 0x0040,
};

enum class LineInputOperation : std::uint16_t {
    reading_redirected_input = 0x0001,
};

enum class NumberOperation : std::uint16_t {
    read_number_magnitude = 1,  // text_to_number: magnitude beyond the largest real
    read_number_suffix = 2,     // text_to_number: a type suffix the number does not fit
    round_to_integer = 3,       // round_to_integer: result outside the integer range
    add = 4,                    // trapping sum
    subtract = 5,               // trapping difference
    increment = 6,              // trapping increment
    multiply = 7,               // trapping product
};

enum class TextOperation : std::uint16_t {
    make_text = 0,    // a text longer than the longest text
    mid_text = 1,     // start below 1 or count below 0
    concat_text = 2,  // result longer than the longest text
    char_text = 3,    // code outside 0..255
};

enum class PrinterOperation : std::uint16_t {
    open = 0x0001,
    write = 0x0002,
};

constexpr ErrorLocation in_group(Group group, std::uint16_t operation) {
    return ErrorLocation{static_cast<std::uint16_t>(group), operation};
}

constexpr ErrorLocation at(ScreenOperation operation) {
    return in_group(Group::screen, static_cast<std::uint16_t>(operation));
}
constexpr ErrorLocation at(LineInputOperation operation) {
    return in_group(Group::line_input, static_cast<std::uint16_t>(operation));
}
constexpr ErrorLocation at(NumberOperation operation) {
    return in_group(Group::numbers, static_cast<std::uint16_t>(operation));
}
constexpr ErrorLocation at(TextOperation operation) {
    return in_group(Group::texts, static_cast<std::uint16_t>(operation));
}
constexpr ErrorLocation at(PrinterOperation operation) {
    return in_group(Group::printer, static_cast<std::uint16_t>(operation));
}

}  // namespace console::error_location
