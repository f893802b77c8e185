// Number reading: text_to_number and round_to_integer on any input.
//
// Every text gives a finite number or raises "Overflow" or "Type mismatch", nothing else.
// Every decimal-form number (sign, digits with a point, an E or D exponent, blanks anywhere
// inside, a type suffix after it) is checked against the C library's correctly rounded
// strtod of the same digits, with the number rules applied:
// digits beyond the 19th significant one dropped, the exponent stopping at 32767, an all-zero
// mantissa +0, the type suffixes accepted or refused. Prefix-form numbers (&H, &O, &) are
// checked against their rules the same way. round_to_integer is checked against nearbyint
// (the default rounding, halves to even) for the input read as a double, and for every value
// text_to_number returns.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "console/number_conversion.h"
#include "console/run_time_error.h"
#include "fuzz_check.h"

namespace {

using console::ErrorNumber;

constexpr std::size_t window_length = 128;
constexpr int most_significant_digits = 19;
constexpr int exponent_stop = 32767;

// A value, or the number of the error raised instead.
struct Outcome {
    double value = 0.0;
    int error = 0;

    bool operator==(const Outcome& other) const {
        return error == other.error &&
               (error != 0 || std::memcmp(&value, &other.value, sizeof value) == 0);
    }
};

Outcome value(double v) {
    return {v, 0};
}

Outcome error(ErrorNumber number) {
    return {0.0, static_cast<int>(number)};
}

Outcome read(std::string_view text) {
    try {
        return value(console::text_to_number(text));
    } catch (const console::RunTimeError& raised) {
        return {0.0, raised.number()};
    }
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// --- The decimal form.

struct PlainDecimal {
    bool negative = false;
    std::string before_point;
    std::string after_point;
    bool point = false;
    bool exponent_mark = false;
    long exponent = 0;  // stopped at 32767 as the rules say
    char suffix = 0;
};

// The window without its blanks, read as a decimal number: what comes after the number and
// its suffix character is not looked at.
PlainDecimal parse_decimal(std::string_view window) {
    std::string text;
    for (const char c : window) {
        if (!is_blank(c)) {
            text += c;
        }
    }
    PlainDecimal number;
    std::size_t i = 0;
    auto at = [&](std::size_t index) { return index < text.size() ? text[index] : '\0'; };
    if (at(i) == '+' || at(i) == '-') {
        number.negative = at(i++) == '-';
    }
    while (is_digit(at(i))) {
        number.before_point += text[i++];
    }
    if (at(i) == '.') {
        number.point = true;
        ++i;
        while (is_digit(at(i))) {
            number.after_point += text[i++];
        }
    }
    const char mark = at(i);
    if (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd') {
        number.exponent_mark = true;
        ++i;
        bool minus = false;
        if (at(i) == '+' || at(i) == '-') {
            minus = at(i++) == '-';
        }
        while (is_digit(at(i))) {
            number.exponent =
                std::min<long>(number.exponent * 10 + (text[i++] - '0'), exponent_stop);
        }
        number.exponent = minus ? -number.exponent : number.exponent;
    }
    number.suffix = at(i);
    return number;
}

// mantissa × 10^exponent read by strtod: inf beyond the largest real.
double strtod_of(const std::string& digits, long exponent, bool negative) {
    const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
    errno = 0;
    return std::strtod(text.c_str(), nullptr);
}

// Whether a decimal integer (digits only, maybe with leading zeros) lies within -limit..limit
// on its side, limit_digits being the limit written out.
bool within(const std::string& digits, std::string_view limit_digits) {
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    const std::string_view significant = std::string_view(digits).substr(first);
    if (significant.size() != limit_digits.size()) {
        return significant.size() < limit_digits.size();
    }
    return significant <= limit_digits;
}

Outcome expected_decimal(const PlainDecimal& number) {
    const std::string all_digits = number.before_point + number.after_point;
    const std::size_t first_significant =
        std::min(all_digits.find_first_not_of('0'), all_digits.size());
    const bool has_digit = !all_digits.empty();
    double result = 0.0;
    if (first_significant < all_digits.size()) {
        // Digits beyond the 19th significant one are dropped; those before the point still
        // count for the magnitude.
        const std::size_t kept_end =
            std::min(all_digits.size(),
                     first_significant + static_cast<std::size_t>(most_significant_digits));
        const std::string kept = all_digits.substr(0, kept_end);
        const long dropped_before_point = std::max<long>(
            0, static_cast<long>(number.before_point.size()) - static_cast<long>(kept_end));
        const long kept_after_point =
            static_cast<long>(kept.size()) - static_cast<long>(number.before_point.size());
        const long scale =
            number.exponent + dropped_before_point - std::max<long>(0, kept_after_point);
        result = strtod_of(kept, scale, number.negative);
        if (std::isinf(result)) {
            return error(ErrorNumber::overflow);
        }
    }
    const bool integer_form = has_digit && !number.point && !number.exponent_mark;
    const bool in_16_bits = result >= -32768.0 && result <= 32767.0;
    const bool in_32_bits = result >= -2147483648.0 && result <= 2147483647.0;
    bool fits = true;
    switch (number.suffix) {
        case '%':
            fits = integer_form && in_16_bits;
            break;
        case '&':
            fits = integer_form && in_32_bits;
            break;
        case '@': {
            // v × 10000 within -2^63 .. 2^63 - 1: the digits with four places after the point.
            if (number.exponent_mark || number.after_point.size() > 4) {
                fits = false;
                break;
            }
            const std::string ten_thousandths = number.before_point + number.after_point +
                                                std::string(4 - number.after_point.size(), '0');
            fits = within(ten_thousandths,
                          number.negative ? "9223372036854775808" : "9223372036854775807");
            break;
        }
        default:
            break;
    }
    if (!fits) {
        return error(ErrorNumber::type_mismatch);
    }
    return value(result);
}

// --- The prefix form: "&", a base letter, a sign, digits; no blanks.

std::optional<int> digit_of(char c, int base) {
    int digit = 99;
    if (is_digit(c)) {
        digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
    }
    return digit < base ? std::optional<int>(digit) : std::nullopt;
}

// nullopt where the rules leave the result open: digits worth 2^32 or more.
std::optional<Outcome> expected_prefix(std::string_view window) {
    std::size_t i = 1;
    int base = 8;
    if (i < window.size() && (window[i] == 'H' || window[i] == 'h')) {
        base = 16;
        ++i;
    } else if (i < window.size() && (window[i] == 'O' || window[i] == 'o')) {
        ++i;
    }
    bool negative = false;
    if (i < window.size() && (window[i] == '+' || window[i] == '-')) {
        negative = window[i++] == '-';
    }
    std::uint64_t digits = 0;
    bool has_digit = false;
    for (; i < window.size(); ++i) {
        const std::optional<int> digit = digit_of(window[i], base);
        if (!digit) {
            break;
        }
        has_digit = true;
        digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(*digit);
        if (digits > 0xFFFF'FFFFU) {
            return std::nullopt;
        }
    }
    const char suffix = i < window.size() ? window[i] : '\0';
    const auto bits = static_cast<std::uint32_t>(negative ? 0U - digits : digits);
    std::int64_t read = static_cast<std::int32_t>(bits);
    if ((bits >> 16) == 0 && suffix != '&') {
        read = static_cast<std::int16_t>(bits);
    }
    const std::int64_t signed_digits =
        negative ? -static_cast<std::int64_t>(digits) : static_cast<std::int64_t>(digits);
    bool fits = true;
    if (suffix == '%') {
        fits = has_digit && read >= -32768 && read <= 32767;
    } else if (suffix == '&') {
        fits = has_digit && signed_digits >= std::numeric_limits<std::int32_t>::min() &&
               signed_digits <= std::numeric_limits<std::int32_t>::max();
    } else if (suffix == '@') {
        fits = false;  // "@" belongs to the decimal form
    }
    if (!fits) {
        return error(ErrorNumber::type_mismatch);
    }
    return value(static_cast<double>(read));
}

// --- The whole text.

std::optional<Outcome> expected_reading(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
        ++start;
    }
    // Only so many characters are looked at.
    const std::string_view rest = text.substr(start, window_length);
    if (rest.empty()) {
        return value(0.0);
    }
    const char first = rest.front();
    if (first == '&') {
        return expected_prefix(rest);
    }
    const bool takes = is_digit(first) || first == '+' || first == '-' || first == '.' ||
                       first == 'E' || first == 'e' || first == 'D' || first == 'd' ||
                       first == '\r';
    if (!takes) {
        return value(0.0);  // nothing taken, whatever follows
    }
    return expected_decimal(parse_decimal(rest));
}

Outcome round(double v) {
    try {
        return value(console::round_to_integer(v));
    } catch (const console::RunTimeError& raised) {
        return {0.0, raised.number()};
    }
}

void check_rounding(double v) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double nearest = std::nearbyint(v);
    const Outcome expected = std::isnan(v) || nearest < -32768.0 || nearest > 32767.0
                                 ? error(ErrorNumber::overflow)
                                 : value(nearest == 0.0 ? 0.0 : nearest);
    Outcome got = round(v);
    fuzz::require(got == expected, "round_to_integer: the nearest integer, halves to even");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome got = read(text);
    fuzz::require(got.error == 0 || got.error == static_cast<int>(ErrorNumber::overflow) ||
                      got.error == static_cast<int>(ErrorNumber::type_mismatch),
                  "text_to_number raises only Overflow and Type mismatch");
    if (got.error == 0) {
        fuzz::require(std::isfinite(got.value), "text_to_number gives a finite value");
        check_rounding(got.value);
    }
    if (const std::optional<Outcome> expected = expected_reading(text)) {
        fuzz::require(got == *expected, "text_to_number follows the number rules");
    }

    if (size >= sizeof(double)) {
        double bits_as_value = 0.0;
        std::memcpy(&bits_as_value, data, sizeof bits_as_value);
        check_rounding(bits_as_value);
    }
    return 0;
}
