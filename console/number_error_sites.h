#pragma once

#include "console/error_location.h"

namespace console {

// The operations of the number services that can raise a run-time error; each is the offset
// of its error location in the numbers group, so the report names the failing operation.
enum class NumberOperation : std::uint16_t {
    read_number_magnitude = 1,  // text_to_number: magnitude beyond the largest real
    read_number_suffix = 2,     // text_to_number: a type suffix the number does not fit
    round_to_integer = 3,       // round_to_integer: result outside the integer range
    add = 4,                    // trapping sum
    subtract = 5,               // trapping difference
    increment = 6,              // trapping increment
    multiply = 7,               // trapping product
};

constexpr ErrorLocation number_error_at(NumberOperation operation) {
    return error_location::at(error_location::Group::numbers,
                              static_cast<std::uint16_t>(operation));
}

}  // namespace console
