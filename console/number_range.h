#pragma once

namespace console {

// The whole numbers an option of the host may take, both ends included.
struct NumberRange {
    int lowest;
    int highest;

    constexpr bool contains(int value) const { return value >= lowest && value <= highest; }
};

}  // namespace console
