#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// A number in prefix form: "&", then "H"/"h" for base 16, "O"/"o" or nothing for base 8, an
// optional sign and the digits of the base. A blank ends it.
struct PrefixNumber {
    bool has_digit = false;
    // The digits were worth 2^32 or more; only their low 32 bits are kept, as a 32-bit
    // accumulator gives them.
    bool wider_than_32_bits = false;
    // The digits' value with its sign applied, before any 32-bit or 16-bit reading; exact
    // unless wider_than_32_bits.
    std::int64_t signed_value = 0;
    // The digits negated in 32-bit two's complement when the sign is "-".
    std::uint32_t bits = 0;
    // Index of the first character after the number.
    std::size_t end = 0;
};

// window starts with the "&".
PrefixNumber scan_prefix_number(std::string_view window);

}  // namespace console
