/*
 * Checks that the integer operations return exact results within -32768 to 32767 and raise error 6
 * outside that range. Every case is a stored call, so one loop can run them all and catch the
 * error where it occurs. The cases sit on both sides of the limits: -16384 * 2 is still -32768,
 * while 16384 * 2 would be 32768 and overflows.
 */
#include "console/integer_arithmetic.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "console/error_location.h"
#include "console/run_time_error.h"

namespace {

using console::Integer;

struct ArithmeticCase {
    const char* name;
    std::function<Integer()> operation;
    std::optional<Integer> expected;  // nothing: "Overflow"
};

TEST(IntegerArithmetic, ResultsOutsideSixteenBitsRaiseOverflow) {
    const ArithmeticCase cases[] = {
        {"528 + 3", [] { return console::add(528, 3); }, 531},
        {"32767 + 0", [] { return console::add(32767, 0); }, 32767},
        {"32767 + 1", [] { return console::add(32767, 1); }, std::nullopt},
        {"-32768 + -1", [] { return console::add(-32768, -1); }, std::nullopt},
        {"-32768 + 32767", [] { return console::add(-32768, 32767); }, -1},
        {"0 - 32767", [] { return console::subtract(0, 32767); }, -32767},
        {"-32768 - 1", [] { return console::subtract(-32768, 1); }, std::nullopt},
        {"0 - -32768", [] { return console::subtract(0, -32768); }, std::nullopt},
        {"32767 - -1", [] { return console::subtract(32767, -1); }, std::nullopt},
        {"31 + 1", [] { return console::increment(31); }, 32},
        {"-1 + 1", [] { return console::increment(-1); }, 0},
        {"32767 + 1", [] { return console::increment(32767); }, std::nullopt},
        {"63 * 4", [] { return console::multiply(63, 4); }, 252},
        {"-16384 * 2", [] { return console::multiply(-16384, 2); }, -32768},
        {"16384 * 2", [] { return console::multiply(16384, 2); }, std::nullopt},
        {"-32768 * -1", [] { return console::multiply(-32768, -1); }, std::nullopt},
        {"256 * 256", [] { return console::multiply(256, 256); }, std::nullopt},
    };
    for (const auto& c : cases) {
        // Stays empty when the operation throws. One comparison at the end therefore covers both
        // kinds of case: a missing error leaves a value where none is expected, and an unwanted
        // one leaves none.
        std::optional<Integer> result;
        try {
            result = c.operation();
        } catch (const console::RunTimeError& error) {
            EXPECT_EQ(error.number(), 6) << c.name;
            // The location's segment names the group the error came from, here the number
            // routines.
            EXPECT_EQ(error.where().segment,
                      static_cast<std::uint16_t>(console::error_location::Group::numbers))
                << c.name;
        }
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

}  // namespace
