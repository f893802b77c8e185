/*
 * Checks which numbers a range accepts and how the refusal of a value outside it is worded.
 */
#include "console/number_range.h"

#include <gtest/gtest.h>

namespace {

using console::NumberRange;

// A range of a step other than 1 takes only its steps, counted from its lowest end (4, 8,
// not 6), and its refusal says so.
TEST(NumberRange, HoldsItsEndsAndOnlyItsSteps) {
    struct Case {
        NumberRange range;
        int value;
        bool contained;
    };
    // A range written without a step takes whole numbers in between, such as 531. With {2, 10, 4}
    // the steps are 2, 6 and 10, so 8 is refused although it is a multiple of 4.
    const Case cases[] = {
        {{528, 796}, 528, true},   {{528, 796}, 796, true},   {{528, 796}, 527, false},
        {{528, 796}, 797, false},  {{528, 796}, 531, true},   {{0, 252, 4}, 0, true},
        {{0, 252, 4}, 252, true},  {{0, 252, 4}, 130, false}, {{0, 252, 4}, -4, false},
        {{0, 252, 4}, 256, false}, {{2, 10, 4}, 6, true},     {{2, 10, 4}, 8, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range.contains(c.value), c.contained)
            << c.value << " in " << c.range.lowest << "-" << c.range.highest << " step "
            << c.range.step;
    }
}

TEST(NumberRange, TheRefusalNamesTheRangeAndTheValueGiven) {
    // The value is passed as text, so even one that is no number can be quoted. Steps are
    // mentioned only for the second range.
    EXPECT_EQ(console::needs_whole_number("--pio-base", {528, 796}, "800"),
              "--pio-base needs a whole number from 528 to 796, not '800'");
    EXPECT_EQ(console::needs_whole_number("--sim-card-address", {0, 252, 4}, "x"),
              "--sim-card-address needs a whole number from 0 to 252 in steps of 4, not 'x'");
}

}  // namespace
