/*
 * Reads an "&" number in one pass from left to right: base letter, sign, then digits up to the
 * first character the base lacks. Nothing is refused here; the flags in the result let the caller
 * judge missing digits or too large a value.
 */
#include "console/prefix_number.h"

#include <optional>

namespace console {

namespace {

constexpr std::uint64_t low_32_bits = 0xFFFF'FFFF;

// In base 8 the characters 8 and 9 are no digits, so "&18" ends after the 1.
std::optional<int> digit_value(char c, int base) {
    if (c >= '0' && c <= '9' && c - '0' < base) {
        return c - '0';
    }
    if (base == 16 && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (base == 16 && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
}

}  // namespace

PrefixNumber scan_prefix_number(std::string_view window) {
    PrefixNumber number;
    std::size_t i = 1;  // past the "&"
    int base = 8;
    if (i < window.size() && (window[i] == 'H' || window[i] == 'h')) {
        base = 16;
        ++i;
    } else if (i < window.size() && (window[i] == 'O' || window[i] == 'o')) {
        ++i;
    }
    bool minus = false;
    if (i < window.size() && (window[i] == '+' || window[i] == '-')) {
        minus = window[i] == '-';
        ++i;
    }
    std::uint64_t digits = 0;
    for (; i < window.size(); ++i) {
        const std::optional<int> digit = digit_value(window[i], base);
        if (!digit) {
            break;
        }
        number.has_digit = true;
        // digits is below 2^32 before each step, so this cannot overflow 64 bits; the mask below
        // keeps it so. "&H123456789" leaves hex 23456789.
        digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(*digit);
        if (digits > low_32_bits) {
            number.wider_than_32_bits = true;
            digits &= low_32_bits;
        }
    }
    const auto digit_bits = static_cast<std::uint32_t>(digits);
    // Unsigned subtraction wraps: "&H-1" gives bits FFFFFFFF, signed_value -1.
    number.bits = minus ? static_cast<std::uint32_t>(0U - digit_bits) : digit_bits;
    number.signed_value =
        minus ? -static_cast<std::int64_t>(digits) : static_cast<std::int64_t>(digits);
    number.end = i;
    return number;
}

}  // namespace console
