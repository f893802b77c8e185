#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/types.h"

namespace console {

// A number in decimal form as scanned from the conversion window: sign, digits with at most
// one point, E or D exponent; space, TAB, LF and CR are passed over anywhere inside it.
struct DecimalNumber {
    bool negative = false;
    // At most 19 significant digits; the number stands for mantissa × 10^scale.
    std::uint64_t mantissa = 0;
    int scale = 0;
    bool has_digit = false;
    bool has_point = false;
    bool has_exponent_mark = false;
    // Every digit typed after the point, also those dropped beyond the 19 significant ones.
    int digits_after_point = 0;
    // Index of the first character that cannot continue the number, after the blanks that
    // follow it; 0 when nothing was taken.
    std::size_t end = 0;
};

DecimalNumber scan_decimal_number(std::string_view window);

// The real nearest to mantissa × 10^scale with the sign applied; an all-zero mantissa gives
// +0. Raises "Overflow" for a magnitude of 2^1024 − 2^970 or more.
Real decimal_number_value(const DecimalNumber& number);

// Whether the number times 10000 lies in −2^63..2^63 − 1; for a number without exponent mark
// and with at most 4 digits after the point, where that product is a whole number.
bool decimal_number_fits_ten_thousandths(const DecimalNumber& number);

}  // namespace console
