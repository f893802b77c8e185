#include "console/decimal_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "console/error_location.h"

namespace console {

namespace {

constexpr int max_significant_digits = 19;
// The exponent typed after E or D stops growing here.
constexpr int max_exponent_value = 32767;

// With a mantissa from 1 to 10^19 − 1, a scale of 309 or more is beyond the overflow bound
// and a scale of −343 or less is below half the smallest subnormal, so clamping the scale to
// ±400 never changes the result and keeps the digit string short.
constexpr int scale_clamp = 400;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_exponent_mark(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Walks the window, passing over blanks before every character it looks at.
class Scanner {
  public:
    explicit Scanner(std::string_view window) : window_(window) {}

    // Passes over blanks; true when a character is left to look at.
    bool has_more() {
        while (position_ < window_.size() && is_blank(window_[position_])) {
            ++position_;
        }
        return position_ < window_.size();
    }
    char peek() const { return window_[position_]; }
    void take() { ++position_; }
    // Takes the next character when it is "+" or "-"; true when it was "-".
    bool take_sign() {
        if (has_more() && (peek() == '+' || peek() == '-')) {
            const bool minus = peek() == '-';
            take();
            return minus;
        }
        return false;
    }
    std::size_t position() const { return position_; }

  private:
    std::string_view window_;
    std::size_t position_ = 0;
};

void add_mantissa_digit(DecimalNumber& number, int digit, int& significant_digits) {
    number.has_digit = true;
    if (number.has_point) {
        ++number.digits_after_point;
    }
    if (significant_digits == 0 && digit == 0) {
        // A leading zero is not significant, but after the point it still lowers the scale.
        number.scale -= number.has_point ? 1 : 0;
    } else if (significant_digits < max_significant_digits) {
        number.mantissa = number.mantissa * 10 + static_cast<std::uint64_t>(digit);
        ++significant_digits;
        number.scale -= number.has_point ? 1 : 0;
    } else if (!number.has_point) {
        // Dropped, not rounded; before the point it still raises the magnitude.
        ++number.scale;
    }
}

int scan_exponent(Scanner& scanner) {
    const bool minus = scanner.take_sign();
    int value = 0;
    while (scanner.has_more() && is_digit(scanner.peek())) {
        value = std::min(value * 10 + (scanner.peek() - '0'), max_exponent_value);
        scanner.take();
    }
    return minus ? -value : value;
}

}  // namespace

DecimalNumber scan_decimal_number(std::string_view window) {
    DecimalNumber number;
    Scanner scanner(window);
    number.negative = scanner.take_sign();
    int significant_digits = 0;
    while (scanner.has_more()) {
        const char c = scanner.peek();
        if (is_digit(c)) {
            add_mantissa_digit(number, c - '0', significant_digits);
        } else if (c == '.' && !number.has_point) {
            number.has_point = true;
        } else if (is_exponent_mark(c)) {
            number.has_exponent_mark = true;
            scanner.take();
            number.scale += scan_exponent(scanner);
            break;
        } else {
            break;
        }
        scanner.take();
    }
    scanner.has_more();  // the blanks after the number belong to it
    number.end = scanner.position();
    return number;
}

Real decimal_number_value(const DecimalNumber& number) {
    if (number.mantissa == 0) {
        return 0.0;
    }
    // "<mantissa>e<scale>" read by the library's correctly rounded conversion.
    std::array<char, 32> digits{};
    constexpr std::size_t mantissa_room = 20;  // 19 digits, then the "e"
    char* const mantissa_end =
        std::to_chars(digits.data(), digits.data() + mantissa_room, number.mantissa).ptr;
    *mantissa_end = 'e';
    char* const last = std::to_chars(mantissa_end + 1, digits.data() + digits.size(),
                                     std::clamp(number.scale, -scale_clamp, scale_clamp))
                           .ptr;

    Real magnitude = 0.0;
    if (std::from_chars(digits.data(), last, magnitude).ec == std::errc::result_out_of_range) {
        // Out of range is too large for a positive scale, too small (0) for a negative one.
        if (number.scale > 0) {
            raise_error(ErrorNumber::overflow,
                        error_location::at(error_location::NumberOperation::read_number_magnitude));
        }
        magnitude = 0.0;
    }
    return number.negative ? -magnitude : magnitude;
}

bool decimal_number_fits_ten_thousandths(const DecimalNumber& number) {
    // mantissa × 10^(scale + 4), grown digit by digit while it stays below the limit.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) +
        (number.negative ? 1 : 0);
    std::uint64_t value = number.mantissa;
    for (int shift = number.scale + 4; shift > 0 && value != 0; --shift) {
        if (value > limit / 10) {
            return false;
        }
        value *= 10;
    }
    return value <= limit;
}

}  // namespace console
