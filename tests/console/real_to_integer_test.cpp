/*
 * Checks the conversion of a Real to an Integer, which rounds halves to even and raises error 6
 * when the result lies outside -32768 to 32767, and the power function whose results are passed to
 * it. The limits apply after rounding: -32768.5 becomes -32768 and is accepted, while 32767.5
 * would become 32768 and is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "console/number_conversion.h"
#include "console/run_time_error.h"

namespace {

using console::Integer;
using console::Real;

// The rounded integer, or nothing when round_to_integer raised "Overflow".
std::optional<Integer> rounded(Real value) {
    try {
        return console::round_to_integer(value);
    } catch (const console::RunTimeError& error) {
        // Another error number fails here, even though the empty result would match the table.
        EXPECT_EQ(error.number(), 6) << value;
        return std::nullopt;
    }
}

struct RoundingCase {
    Real value;
    std::optional<Integer> expected;
};

TEST(RoundToInteger, NearestWithHalvesToEven) {
    // 0.49999999999999994 is the largest double below one half; adding 0.5 and rounding down would
    // wrongly give 1.
    const RoundingCase cases[] = {
        {527.5, 528},
        {528.5, 528},
        {795.5, 796},
        {796.5, 796},
        {255.5, 256},
        {500.5, 500},
        {-0.5, 0},
        {0.5, 0},
        {1.5, 2},
        {-1.5, -2},
        {-2.5, -2},
        {600.4, 600},
        {600.6, 601},
        {999.4, 999},
        {-32768.5, -32768},
        {32766.5, 32766},
        {32767.4, 32767},
        {-0.0, 0},
        {0.49999999999999994, 0},
        {32767.5, std::nullopt},
        {-32768.6, std::nullopt},
        {65536.0, std::nullopt},
        {1e300, std::nullopt},
        {-INFINITY, std::nullopt},
        {NAN, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rounded(c.value), c.expected) << c.value;
    }
}

TEST(RoundToInteger, EveryIntegerComesBackThroughItsReal) {
    // An int can step past 32767 and so end the loop.
    for (int i = -32768; i <= 32767; ++i) {
        const auto value = static_cast<Integer>(i);
        ASSERT_EQ(console::integer_to_real(value), static_cast<Real>(i));
        ASSERT_EQ(console::round_to_integer(console::integer_to_real(value)), value);
    }
}

TEST(Power, OutputMasksAreExactPowersOfTwo) {
    for (int k = 0; k <= 7; ++k) {
        const Real mask = console::power(2.0, console::integer_to_real(static_cast<Integer>(k)));
        // Compared without tolerance: a mask a hair off would round to the right integer and hide
        // the error.
        EXPECT_EQ(mask, static_cast<Real>(1 << k)) << k;
        EXPECT_EQ(console::round_to_integer(mask), 1 << k) << k;
    }
}

TEST(Power, OtherArgumentsFollowTheUsualPower) {
    EXPECT_EQ(console::power(2.0, 10.0), 1024.0);
    EXPECT_EQ(console::power(3.0, 2.0), 9.0);
    EXPECT_EQ(console::power(2.0, 0.5), std::sqrt(2.0));
    EXPECT_EQ(console::power(2.0, -1.0), 0.5);
}

}  // namespace
