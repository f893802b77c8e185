#pragma once

#include "console/run_time_error.h"

namespace console::error_location {

// Segment: which group of services raised the error. Offset: which operation.
enum class Group : std::uint16_t {
    screen = 0x0031,
    line_input = 0x0032,
    keyboard = 0x0033,
    numbers = 0x0034,
    texts = 0x0035,
    printer = 0x0036,
};

constexpr ErrorLocation at(Group group, std::uint16_t operation) {
    return ErrorLocation{static_cast<std::uint16_t>(group), operation};
}

}  // namespace console::error_location
