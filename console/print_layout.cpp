/*
 * Lays out integers as text, free-standing or padded to a field, from the same signed digits.
 */
#include "console/print_layout.h"

#include <array>
#include <charconv>

namespace console {
namespace {

// Digits without leading zeros, "-" before a negative value.
std::string signed_digits(Integer value) {
    std::array<char, 8> digits{};  // "-32768"
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    return std::string(digits.data(), result.ptr);
}

}  // namespace

std::string integer_layout(Integer value) {
    std::string layout = value < 0 ? "" : " ";
    layout += signed_digits(value);
    layout += ' ';
    return layout;
}

std::string field_layout(Integer value, std::size_t width) {
    std::string digits = signed_digits(value);
    // Tested first, as the unsigned subtraction below would wrap. The sign takes a column: -12 in
    // width 2 gives "%-12".
    if (digits.size() > width) {
        return "%" + digits;
    }
    return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace console
