#pragma once

#include <string>
#include <string_view>

namespace console {

// The whole numbers a setting or an option may take: from `lowest` to `highest`, both
// included, `step` apart from `lowest` on.
struct NumberRange {
    int lowest;
    int highest;
    int step = 1;

    constexpr bool contains(int value) const {
        return value >= lowest && value <= highest && (value - lowest) % step == 0;
    }
};

// The refusal of a value outside the range, in one line: "WHAT needs a whole number from
// LOWEST to HIGHEST, not 'GIVEN'", with " in steps of STEP" where the step is not 1.
// `given` is the value as the refusal shows it.
std::string needs_whole_number(std::string_view what, const NumberRange& range,
                               std::string_view given);

}  // namespace console
