/*
 * Checks convert on thousands of generated texts. Two tests build decimal texts, one from a random
 * grammar and one from reals and the midpoints between them, and compare each outcome with
 * reference_reading, which gets its answer from a regular expression and strtod. The last test has
 * no reference value: it feeds arbitrary bytes and asks only for a finite number or one of two
 * error numbers. Each test seeds its own engine with a constant.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <string_view>

#include "conversion_outcome.h"

namespace {

using namespace std::string_view_literals;
using console::ErrorNumber;
using console::testing::ConversionOutcome;
using console::testing::convert;
using console::testing::gives;
using console::testing::raises;
using console::testing::shown_text;

// An independent reading of a decimal text: drop every blank of the window, match the
// grammar with a regular expression, keep 19 significant digits and let strtod round the
// rest. No type suffix is ever generated.
ConversionOutcome reference_reading(std::string_view text) {
    // CR is missing from this set though it is erased below, so a leading CR uses up one of the
    // 128 places. The cut must come before the erasing, because blanks inside the window count
    // towards its length.
    const std::size_t start = text.find_first_not_of(" \t\n");
    std::string window(start == std::string_view::npos ? "" : text.substr(start, 128));
    std::erase_if(window, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });

    // Every part is optional, so the search matches at the start of any window and leaves groups
    // empty where nothing was read. "abc" yields no digits and ends as 0; "5E" yields an exponent
    // without digits, which counts as 0.
    static const std::regex grammar("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[EeDd]([+-]?)([0-9]*))?");
    std::smatch parts;
    std::regex_search(window, parts, grammar);
    const std::string sign = parts[1];
    std::string whole = parts[2];
    std::string fraction = parts[3];
    const std::string exponent_sign = parts[4];
    const std::string exponent_digits = parts[5];

    std::size_t seen = 0;  // significant digits so far
    // Past the 19th significant digit, digits before the point become 0 to keep the magnitude and
    // digits after it are dropped: 12345678901234567891234 turns into 12345678901234567890000.
    // Leading zeros are copied but not counted.
    const auto truncate = [&seen](std::string& digits, bool before_point) {
        std::string kept;
        for (const char d : digits) {
            if (seen == 0 && d == '0') {
                kept += d;
            } else if (seen < 19) {
                kept += d;
                ++seen;
            } else if (before_point) {
                kept += '0';
            }
        }
        digits = kept;
    };
    // The whole part must go first, since seen carries its count on into the fraction.
    truncate(whole, true);
    truncate(fraction, false);
    // Returning here keeps "-0" a positive zero; strtod would give a negative one.
    if (seen == 0) {
        return gives(0.0);
    }
    long exponent = 0;
    for (const char d : exponent_digits) {
        // The cap keeps a long run of digits from overflowing the long.
        exponent = std::min(exponent * 10 + (d - '0'), 32767L);
    }
    // strtod does not take D as an exponent letter, so the text is rebuilt with e.
    const std::string digits = sign + (whole.empty() ? "0" : whole) + "." + fraction + "e" +
                               exponent_sign + std::to_string(exponent);
    errno = 0;
    const double value = std::strtod(digits.c_str(), nullptr);
    // strtod gives an infinity of either sign on overflow. A magnitude that is too small comes
    // back as zero or a subnormal and stays a number.
    if (std::isinf(value)) {
        return raises(ErrorNumber::overflow);
    }
    return gives(value);
}

class RandomDecimalText {
  public:
    explicit RandomDecimalText(std::mt19937_64& random) : random_(random) {}

    std::string make() {
        text_.clear();
        if (chance(20)) {
            text_ += pick(" \t\n");
        }
        if (chance(40)) {
            put(pick("+-"));
        }
        const int leading_zeros = chance(30) ? number(1, 25) : 0;
        for (int i = 0; i < leading_zeros; ++i) {
            put('0');
        }
        // Zero digits are possible here and after the point, so texts such as "." or "-E5" occur
        // too.
        put_digits(number(0, 24));
        if (chance(60)) {
            put('.');
            put_digits(number(0, 24));
        }
        if (chance(60)) {
            put(pick("EeDd"));
            if (chance(60)) {
                put(pick("+-"));
            }
            // Reaches the subnormals and both sides of the overflow bound.
            put_digits_of(number(0, 345));
        }
        if (chance(30)) {
            // None of these is a type suffix, which reference_reading could not judge.
            put(pick("x,;.E+-"));
        }
        return text_;
    }

  private:
    bool chance(int percent) { return number(1, 100) <= percent; }
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    char pick(std::string_view choices) {
        return choices[static_cast<std::size_t>(number(0, static_cast<int>(choices.size()) - 1))];
    }
    void put(char c) {
        text_ += c;
        // Scatters blanks, CR included, between the characters of the number, where both readings
        // must skip them.
        if (chance(10)) {
            text_ += pick(" \t\n\r");
        }
    }
    void put_digits(int count) {
        for (int i = 0; i < count; ++i) {
            put(static_cast<char>('0' + number(0, 9)));
        }
    }
    void put_digits_of(int value) {
        for (const char d : std::to_string(value)) {
            put(d);
        }
    }

    // Borrowed from the caller, so the engine must outlive the generator.
    std::mt19937_64& random_;
    std::string text_;
};

TEST(TextToNumberRandom, DecimalTextsMatchAnIndependentReading) {
    std::mt19937_64 random(20240611);
    RandomDecimalText generator(random);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = generator.make();
        ASSERT_EQ(convert(text), reference_reading(text)) << shown_text(text);
    }
}

TEST(TextToNumberRandom, NearHalfwayCasesMatchAnIndependentReading) {
    // Digits of reals and of the midpoints between neighbours, cut to 17 to 21 digits,
    // sit right at the rounding decisions of the 19-digit mantissa.
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i) {
        const double real = std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(random),
                                       std::uniform_int_distribution<int>(-1074, 1023)(random));
        // Exact in the wider type: a midpoint needs one bit more than a real has.
        const long double next = std::nextafter(real, INFINITY);
        // Above the largest real the neighbour is infinite and has no midpoint, so the real itself
        // is used.
        const long double midpoint = std::isinf(next) ? real : (real + next) / 2;
        char digits[64];
        const int precision = std::uniform_int_distribution<int>(16, 20)(random);
        std::snprintf(digits, sizeof digits, "%.*Le", precision, midpoint);
        ASSERT_EQ(convert(digits), reference_reading(digits)) << digits;
    }
}

TEST(TextToNumberRandom, AnyByteStringGivesANumberOrANumberError) {
    std::mt19937_64 random(99);
    // The sv suffix keeps the NUL and the byte after it; a plain literal would end at the NUL.
    const std::string_view alphabet = "0123456789+-.EeDdHhOo&%#!@ \t\n\r\0\xff"sv;
    for (int i = 0; i < 20000; ++i) {
        const auto length = std::uniform_int_distribution<std::size_t>(0, 300)(random);
        // Exactly sized, so a read past the end is caught by the address sanitizer.
        const auto bytes = std::make_unique<char[]>(length);
        for (std::size_t k = 0; k < length; ++k) {
            // About one byte in four is arbitrary and the rest come from the alphabet, so that
            // many texts get past their first character.
            bytes[k] = std::uniform_int_distribution<int>(0, 3)(random) == 0
                           ? static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random))
                           : alphabet[std::uniform_int_distribution<std::size_t>(
                                 0, alphabet.size() - 1)(random)];
        }
        const std::string_view text(bytes.get(), length);
        const ConversionOutcome outcome = convert(text);
        if (outcome.error == 0) {
            ASSERT_TRUE(std::isfinite(std::bit_cast<double>(outcome.bits))) << shown_text(text);
        } else {
            ASSERT_TRUE(outcome.error == 6 || outcome.error == 13) << shown_text(text);
        }
    }
}

}  // namespace
