/*
 * Pins down text_to_number with tables of texts and expected outcomes, most of them run through
 * expect_conversions. The tables cover the decimal form and its limits, the 128-character window,
 * the & prefix forms, type suffixes, and bytes that end a number. A row expects either a real or a
 * run-time error, overflow or type mismatch. The last two tests call text_to_number directly, for
 * the Text overload and for the location carried by the errors.
 */
#include "console/number_conversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/error_location.h"
#include "conversion_outcome.h"

namespace {

using namespace std::string_view_literals;
using console::ErrorNumber;
using console::testing::ConversionOutcome;
using console::testing::convert;
using console::testing::gives;
using console::testing::raises;
using console::testing::shown_text;

// One row of a table. The text is a std::string so that it can hold NUL bytes, but such a row must
// pass its length, because construction from a plain literal stops at the first NUL.
struct ConversionCase {
    std::string text;
    ConversionOutcome expected;
};

void expect_conversions(const std::vector<ConversionCase>& cases) {
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(convert(c.text), c.expected) << shown_text(c.text);
    }
}

const ConversionOutcome overflow = raises(ErrorNumber::overflow);
const ConversionOutcome type_mismatch = raises(ErrorNumber::type_mismatch);
constexpr double largest_real = std::numeric_limits<double>::max();
constexpr double smallest_subnormal = std::numeric_limits<double>::denorm_min();

std::string repeated(std::size_t count, char c) {
    return std::string(count, c);
}

// Blanks and CRs inside a decimal number are skipped, so "- 1 2 . 5 E 1" reads as -12.5E1, which
// is -125. Reading stops without an error at the first character that does not fit: "1.2.3" gives
// 1.2, "5E2.5" gives 500, and "--5" gives 0 because no digit follows the first sign.
TEST(TextToNumber, DecimalFormAsTheAddressEntriesSeeIt) {
    expect_conversions({
        {"", gives(0)},
        {"abc", gives(0)},
        {"528", gives(528)},
        {"  528", gives(528)},
        {"\t\n 528", gives(528)},
        {"5 28", gives(528)},
        {"528abc", gives(528)},
        {"1,000", gives(1)},
        {"1E3", gives(1000)},
        {"1e3", gives(1000)},
        {"1D3", gives(1000)},
        {"1d3", gives(1000)},
        {"1E+3", gives(1000)},
        {"1E-3", gives(0.001)},
        {"-", gives(0)},
        {"+", gives(0)},
        {".", gives(0)},
        {".5", gives(0.5)},
        {"5.", gives(5)},
        {"1.2.3", gives(1.2)},
        {"5E", gives(5)},
        {"5E+", gives(5)},
        {"5E2.5", gives(500)},
        {"5E2E3", gives(500)},
        {"--5", gives(0)},
        {"5-3", gives(5)},
        {"600.4", gives(600.4)},
        {"600.6", gives(600.6)},
        {"999.6", gives(999.6)},
        {"-50000", gives(-50000)},
        {"- 1 2 . 5 E 1", gives(-125)},
        {"-\t1\n2\r.\t5\rE\n1", gives(-125)},
        {"1 E - 2", gives(0.01)},
        {"\r528", gives(528)},
        {"\r", gives(0)},
    });
}

// With no significant digit, sign and exponent are both ignored, so "0E99999" does not overflow. A
// nonzero mantissa that underflows keeps its sign instead: the next test expects -0.0 for
// "-1E-400".
TEST(TextToNumber, ZeroMantissaIsPositiveZeroWhateverSignOrExponent) {
    expect_conversions({
        {"-0", gives(0.0)},
        {"-0.000E-5", gives(0.0)},
        {"0E99999", gives(0.0)},
        {"-.", gives(0.0)},
    });
}

// The digits and the exponent act together. A 1 with 100 zeros is 1E100, so E209 makes it 1E309,
// which overflows, and E207 makes it 1E307. An exponent wrapped to 32 bits would read 4294967297
// as 1 and give 10 instead of an overflow. Results that are too small become zero without an
// error.
TEST(TextToNumber, OverflowBoundAndSubnormals) {
    expect_conversions({
        {"1.7976931348623157E308", gives(largest_real)},
        {"-1.7976931348623157E308", gives(-largest_real)},
        // The bound 2^1024 - 2^970 lies between these two 19-digit mantissas.
        {"1.797693134862315807E308", gives(largest_real)},
        {"1.797693134862315808E308", overflow},
        // Above the bound, but its 19-digit truncation is not.
        {"1.79769313486231580794E308", gives(largest_real)},
        {"1.8E308", overflow},
        {"-1.8E308", overflow},
        {"1E400", overflow},
        {"1E32767", overflow},
        // The exponent stops growing at 32767 instead of wrapping around.
        {"1E4294967297", overflow},
        {"1E-400", gives(0.0)},
        {"-1E-400", gives(-0.0)},
        {"1E-99999", gives(0.0)},
        {"1E-310", gives(1e-310)},
        {"4.9406564584124654E-324", gives(smallest_subnormal)},
        // Half the smallest subnormal is 2.47032822920623272088...E-324.
        {"2.470328229206232720E-324", gives(0.0)},
        {"2.470328229206232721E-324", gives(smallest_subnormal)},
        // Digits before the point raise the magnitude far enough to overflow.
        {"1" + repeated(100, '0') + "E209", overflow},
        {"1" + repeated(100, '0') + "E207", gives(1e307)},
        // Zeros after the point lower it into the subnormals.
        {"." + repeated(100, '0') + "1E-209", gives(1e-310)},
    });
}

// "1.0000000000000001119" has 20 digits and lies above the halfway point, yet cut to 19 it is
// 1.000000000000000111, just below, and gives 1.0. Rounding from all the digits would give the
// next real, so this row tells truncation from rounding.
TEST(TextToNumber, NineteenSignificantDigitsTruncatedNotRounded) {
    expect_conversions({
        // 1 + 2^-53 = 1.00000000000000011102... is halfway between 1 and the next real.
        {"1.000000000000000112", gives(0x1.0000000000001p+0)},
        {"1.0000000000000001119", gives(1.0)},
        // Leading zeros are not significant digits.
        {"000000000000000000001.000000000000000112", gives(0x1.0000000000001p+0)},
        {"0.0000000001000000000000000112E10", gives(0x1.0000000000001p+0)},
        // Dropped digits before the point still count in the magnitude.
        {"12345678901234567891234", gives(1234567890123456789e4)},
        {"12345678901234567899999.99", gives(1234567890123456789e4)},
    });
}

// Blanks inside the window take up places although they add no digit. A 5, 126 blanks and a 7 make
// 128 characters, so the 7 still counts; one more blank pushes it out. Likewise 32768, 122 blanks
// and % fill the window exactly.
TEST(TextToNumber, ConversionWindowOfOneHundredTwentyEightCharacters) {
    expect_conversions({
        {"528" + repeated(200, ' ') + "5", gives(528)},
        {"5" + repeated(126, ' ') + "7", gives(57)},
        {"5" + repeated(127, ' ') + "7", gives(5)},
        // Leading blanks do not count; a CR is not a leading blank.
        {repeated(50, ' ') + "5" + repeated(126, ' ') + "7", gives(57)},
        {"\r5" + repeated(125, ' ') + "7", gives(57)},
        {"\r5" + repeated(126, ' ') + "7", gives(5)},
        // A type suffix beyond the window is never tested.
        {"32768" + repeated(122, ' ') + "%", type_mismatch},
        {"32768" + repeated(123, ' ') + "%", gives(32768)},
    });
}

// % and & look at the form as well as the value: "5.%" and "1E2%" fail although both values are
// whole. They need the 16-bit and 32-bit signed range. @ allows four decimals and no exponent, and
// its limits are those of a signed 64-bit integer divided by 10000. # and ! leave the value alone,
// so "1E300!" stays 1e300.
TEST(TextToNumber, TypeSuffixOfDecimalNumbers) {
    expect_conversions({
        {"32767%", gives(32767)},
        {"-32768%", gives(-32768)},
        {"32768%", type_mismatch},
        {"-32769%", type_mismatch},
        {"32768 %", type_mismatch},
        {"5 %", gives(5)},
        {"1.5%", type_mismatch},
        {"5.%", type_mismatch},
        {"1E2%", type_mismatch},
        {"32768&", gives(32768)},
        {"32768#", gives(32768)},
        {"32768!", gives(32768)},
        {"1.5#", gives(1.5)},
        {"1E300!", gives(1e300)},
        {"2147483647&", gives(2147483647)},
        {"-2147483648&", gives(-2147483648.0)},
        {"2147483648&", type_mismatch},
        {"-2147483649&", type_mismatch},
        {"1.0&", type_mismatch},
        {"5.1234@", gives(5.1234)},
        {"5.12345@", type_mismatch},
        {"5E1@", type_mismatch},
        {"922337203685477.5807@", gives(922337203685477.5807)},
        {"922337203685477.5808@", type_mismatch},
        {"-922337203685477.5808@", gives(-922337203685477.5808)},
        {"-922337203685477.5809@", type_mismatch},
        {"-@", gives(0)},
        // The magnitude is checked before the suffix.
        {"1E400%", overflow},
    });
}

// % and & fail once something was taken without a digit, be it a sign, a point, a CR or an E. If
// nothing was taken, as in "%", "  %" or "x%", the result is 0. After a lone sign, # still gives
// 0.
TEST(TextToNumber, NothingTakenOrNoDigitTaken) {
    expect_conversions({
        {"%", gives(0)},
        {"  %", gives(0)},
        {"#", gives(0)},
        {"@", gives(0)},
        {"x%", gives(0)},
        {"-%", type_mismatch},
        {"+&", type_mismatch},
        {".%", type_mismatch},
        {"\r%", type_mismatch},
        {"E%", type_mismatch},
        {"-#", gives(0)},
    });
}

// &H reads hexadecimal, and &O or a bare & reads octal. Without a suffix, a value that fits 16
// bits is taken as signed 16-bit, so &HFFFF is -1 while &H10000 is 65536; wider ones are signed
// 32-bit, so &HFFFFFFFF is -1 again. A sign comes after the prefix and negates the result. Unlike
// in the decimal form, a blank ends the digits: "&H10 0" is 16.
TEST(TextToNumber, PrefixForm) {
    expect_conversions({
        {"&H210", gives(528)},
        {"&h210", gives(528)},
        {"&O1020", gives(528)},
        {"&o1020", gives(528)},
        {"&1020", gives(528)},
        {"  &H210", gives(528)},
        {"&17", gives(15)},
        {"&H1G", gives(1)},
        {"&Hab", gives(171)},
        {"&18", gives(1)},
        {"&O9", gives(0)},
        {"&H10 0", gives(16)},
        {"& H10", gives(0)},
        {"&", gives(0)},
        {"&H", gives(0)},
        {"&H-", gives(0)},
        {"&H+10", gives(16)},
        {"&H-10", gives(-16)},
        {"&-17", gives(-15)},
        {"&HFFFF", gives(-1)},
        {"&H8000", gives(-32768)},
        {"&H7FFF", gives(32767)},
        {"&H10000", gives(65536)},
        {"&HFFFFFFFF", gives(-1)},
        {"&H80000000", gives(-2147483648.0)},
        {"&H-1", gives(-1)},
        {"&H000000000010", gives(16)},
    });
}

// & turns the 16-bit reading off, so &HFFFF& is 65535, and it then needs a magnitude within the
// signed 32-bit range: &H80000000& fails but &H-80000000& passes. % tests the signed reading, so
// &HFFFFFFFF% passes as -1 and &H10000% fails. In the window rows, 2 + 121 + 4 + 1 characters make
// 128, which leaves the & just inside.
TEST(TextToNumber, TypeSuffixOfPrefixNumbers) {
    expect_conversions({
        {"&HFFFF&", gives(65535)},
        {"&HFFFF%", gives(-1)},
        {"&HFFFF#", gives(-1)},
        {"&HFFFF!", gives(-1)},
        {"&H10000%", type_mismatch},
        {"&H10000&", gives(65536)},
        {"&H-10%", gives(-16)},
        {"&H-8000%", gives(-32768)},
        {"&H-8001%", type_mismatch},
        {"&HFFFFFFFF%", gives(-1)},
        {"&HFFFFFFFF&", type_mismatch},
        {"&H7FFFFFFF&", gives(2147483647)},
        {"&H80000000&", type_mismatch},
        {"&H-80000000&", gives(-2147483648.0)},
        {"&H-80000001&", type_mismatch},
        {"&H%", type_mismatch},
        {"&H&", type_mismatch},
        {"&H-%", type_mismatch},
        {"&H#", gives(0)},
        {"&H10@", type_mismatch},
        {"&H10 %", gives(16)},
        // "&" beyond the window leaves the 16-bit reading in place.
        {"&H" + repeated(121, '0') + "FFFF&", gives(65535)},
        {"&H" + repeated(122, '0') + "FFFF&", gives(-1)},
    });
}

// The low 32 bits then go through the usual signed reading: &H10000FFFF keeps FFFF, which is -1 as
// a 16-bit value. &O40000000000 is 2^32 and leaves 0. % and & still refuse such a number even
// where the kept bits would fit, as in &H100000001&.
TEST(TextToNumber, PrefixDigitsWiderThanThirtyTwoBitsKeepTheirLowBits) {
    expect_conversions({
        {"&H100000000", gives(0)},
        {"&H100000001", gives(1)},
        {"&H1FFFFFFFF", gives(-1)},
        {"&H10000FFFF", gives(-1)},
        {"&H-100000010", gives(-16)},
        {"&O40000000000", gives(0)},
        {"&H100000001#", gives(1)},
        {"&H100000000%", type_mismatch},
        {"&H100000001&", type_mismatch},
    });
}

// NUL and bytes above 7F end a number, and a suffix behind them is not seen: "32768", NUL and "%"
// give 32768 instead of a type mismatch. The literals are split because a digit right after \0 or
// \xB5 would be read as part of the escape.
TEST(TextToNumber, BadBytesEndTheNumber) {
    expect_conversions({
        {std::string("5\0"
                     "7",
                     3),
         gives(5)},
        {std::string("\0"
                     "5",
                     2),
         gives(0)},
        {std::string("-\0"
                     "5",
                     3),
         gives(0)},
        {std::string("&H1\0"
                     "2",
                     5),
         gives(1)},
        {std::string("32768\0%", 7), gives(32768)},
        {"\xB5"
         "5",
         gives(0)},
        {"5\xFF", gives(5)},
        {"&H\xC1", gives(0)},
        {"1\xE9"
         "5",
         gives(1)},
    });
}

// Of 100000 ones, 128 are read: 19 are kept and the other 109 only add magnitude, hence e109.
// Leading blanks are skipped before the window begins, so 528 is found behind 100000 of them,
// while the same number of CRs fills the window and gives 0.
TEST(TextToNumber, HugeTextsAreReadThroughTheWindowOnly) {
    expect_conversions({
        {repeated(100000, '1'), gives(1111111111111111111e109)},
        {repeated(100000, '0') + "1", gives(0)},
        {repeated(100000, ' '), gives(0)},
        {repeated(100000, ' ') + "528", gives(528)},
        {repeated(100000, '\r') + "5", gives(0)},
        {"5" + repeated(100000, ' ') + "%", gives(5)},
        {"&H" + repeated(100000, 'F') + "%", gives(-1)},
        {"1E" + repeated(100000, '9'), overflow},
        {"." + repeated(100000, '0') + "1", gives(0)},
    });
}

// The sv suffix carries the NUL and the 7 into the Text. &H210 is 2 * 256 + 16, which is 528.
TEST(TextToNumber, TextOverloadReadsEveryByteOfTheText) {
    EXPECT_EQ(console::text_to_number(console::Text("&H210"sv)), 528);
    EXPECT_EQ(console::text_to_number(console::Text("5\0"
                                                    "7"sv)),
              5);
}

TEST(TextToNumber, ErrorsNameTheirOperationInTheNumbersGroup) {
    // Returns where the error for a text was raised. Only RunTimeError is caught, so any other
    // exception leaves the lambda and fails the test.
    const auto location_of = [](std::string_view text) {
        try {
            console::text_to_number(text);
        } catch (const console::RunTimeError& error) {
            return error.where();
        }
        // ADD_FAILURE records the failure and goes on; a fatal assertion returns without a value,
        // which a lambda returning a location does not allow.
        ADD_FAILURE() << text << " raised no error";
        return console::ErrorLocation{};
    };
    const auto overflow_site = location_of("1E400");
    const auto suffix_site = location_of("1.5%");
    const auto numbers = static_cast<std::uint16_t>(console::error_location::Group::numbers);
    EXPECT_EQ(overflow_site.segment, numbers);
    EXPECT_EQ(suffix_site.segment, numbers);
    // The segment is the same for both errors, so the offset alone tells the overflow from the
    // refused suffix.
    EXPECT_NE(overflow_site.offset, suffix_site.offset);
}

}  // namespace
