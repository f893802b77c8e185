#pragma once

#include <cstdint>

namespace console {

// Every program value (addresses, ports, masks, counters, flags) is a signed 16-bit integer.
using Integer = std::int16_t;
// Reals appear only in passing: typed numbers, bounds and powers of two.
using Real = double;
// Truth values are integers: -1 for true, 0 for false; flags are tested for non-zero.
using Truth = Integer;
inline constexpr Truth truth_true = -1;
inline constexpr Truth truth_false = 0;

}  // namespace console
