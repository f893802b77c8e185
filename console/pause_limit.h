#pragma once

#include <cstdint>
#include <optional>

namespace console {

inline constexpr std::int32_t longest_timed_pause_seconds = 131071;

// The clock ticks a pause of `seconds` lasts at most: round(18.2 * seconds), that is
// 18 * seconds plus seconds / 5 rounded (a fifth never ends in a half). No limit for
// zero, negative and longer pauses.
constexpr std::optional<std::int64_t> pause_limit_ticks(std::int32_t seconds) {
    if (seconds < 1 || seconds > longest_timed_pause_seconds) {
        return std::nullopt;
    }
    const std::int64_t n = seconds;
    return 18 * n + (n + 2) / 5;
}

}  // namespace console
