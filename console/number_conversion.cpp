#include "console/number_conversion.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "console/decimal_number.h"
#include "console/error_location.h"
#include "console/prefix_number.h"

namespace console {

namespace {

// Characters examined after the leading blanks; anything beyond is ignored.
constexpr std::size_t conversion_window_length = 128;

bool is_leading_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::string_view conversion_window(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && is_leading_blank(text[start])) {
        ++start;
    }
    return text.substr(start, conversion_window_length);
}

std::optional<char> character_at(std::string_view window, std::size_t index) {
    if (index < window.size()) {
        return window[index];
    }
    return std::nullopt;
}

template <typename Int>
bool fits(Real value) {
    return value >= static_cast<Real>(std::numeric_limits<Int>::min()) &&
           value <= static_cast<Real>(std::numeric_limits<Int>::max());
}

template <typename Int>
bool fits(std::int64_t value) {
    return value >= std::numeric_limits<Int>::min() && value <= std::numeric_limits<Int>::max();
}

void require_suffix_fit(bool fit) {
    if (!fit) {
        raise_error(ErrorNumber::type_mismatch,
                    error_location::at(error_location::NumberOperation::read_number_suffix));
    }
}

Real read_decimal_form(std::string_view window) {
    const DecimalNumber number = scan_decimal_number(window);
    if (number.end == 0) {
        // Nothing taken: the first character cannot start a number, and a type-suffix
        // character there is accepted unchecked.
        return 0.0;
    }
    const Real value = decimal_number_value(number);
    const bool integer_form = number.has_digit && !number.has_point && !number.has_exponent_mark;
    switch (character_at(window, number.end).value_or('\0')) {
        case '%':
            require_suffix_fit(integer_form && fits<std::int16_t>(value));
            break;
        case '&':
            require_suffix_fit(integer_form && fits<std::int32_t>(value));
            break;
        case '@':
            require_suffix_fit(!number.has_exponent_mark && number.digits_after_point <= 4 &&
                               decimal_number_fits_ten_thousandths(number));
            break;
        default:  // "#" and "!" always fit; any other character is no suffix
            break;
    }
    return value;
}

Real read_prefix_form(std::string_view window) {
    const PrefixNumber number = scan_prefix_number(window);
    const char suffix = character_at(window, number.end).value_or('\0');
    // A 32-bit result with the upper half zero is read as 16 bits unless "&" asks for 32.
    const std::int32_t value = (number.bits >> 16) == 0 && suffix != '&'
                                   ? static_cast<std::int16_t>(number.bits)
                                   : static_cast<std::int32_t>(number.bits);
    // Digits worth 2^32 or more keep their low 32 bits and fit neither "%" nor "&"; "@"
    // belongs to decimal numbers and never fits a prefix-form number.
    const bool integer = number.has_digit && !number.wider_than_32_bits;
    switch (suffix) {
        case '%':
            require_suffix_fit(integer && fits<std::int16_t>(std::int64_t{value}));
            break;
        case '&':
            require_suffix_fit(integer && fits<std::int32_t>(number.signed_value));
            break;
        case '@':
            require_suffix_fit(false);
            break;
        default:  // "#" and "!" always fit; any other character is no suffix
            break;
    }
    return static_cast<Real>(value);
}

}  // namespace

Real text_to_number(std::string_view text) {
    const std::string_view window = conversion_window(text);
    if (window.empty()) {
        return 0.0;
    }
    return window.front() == '&' ? read_prefix_form(window) : read_decimal_form(window);
}

Real text_to_number(const Text& text) {
    return text_to_number(text.bytes());
}

Integer round_to_integer(Real value) {
    // value − floor(value) is exact, so the halfway test is too.
    Real rounded = std::floor(value);
    const Real fraction = value - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
        rounded += 1.0;
    }
    if (!fits<Integer>(rounded)) {  // also NaN
        raise_error(ErrorNumber::overflow,
                    error_location::at(error_location::NumberOperation::round_to_integer));
    }
    return static_cast<Integer>(rounded);
}

Real integer_to_real(Integer value) {
    return static_cast<Real>(value);
}

Real power(Real base, Real exponent) {
    // The output masks are 2^k for k = 0..7 and must be exact.
    if (base == 2.0 && exponent >= 0.0 && exponent <= 7.0 && exponent == std::floor(exponent)) {
        return std::ldexp(1.0, static_cast<int>(exponent));
    }
    return std::pow(base, exponent);
}

}  // namespace console
