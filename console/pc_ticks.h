#pragma once

// The PC clock tick, computed from the host's monotonic clock: the PC's timer counts
// 1193182 Hz down by 65536 per tick, 18.2065 ticks a second. Tick n of the clock's count
// falls at n x 65536 / 1193182 s, to the nanosecond below, so it stays exactly where n
// ticks belong however long the program runs.

#include <cstdint>

#include "console/host_interfaces.h"

namespace console {

inline constexpr std::int64_t pc_timer_hz = 1193182;
inline constexpr std::int64_t pc_timer_counts_per_tick = 65536;

// The instant of tick n (n >= 0).
Instant pc_tick_instant(std::int64_t tick);

// The number of the first tick after `now`.
std::int64_t first_pc_tick_after(Instant now);

// When a pause of `limit_ticks` ticks started at `now` ends: the limit is counted from the
// first tick after the call, so that tick is the first of them.
Instant pause_end(Instant now, std::int64_t limit_ticks);

}  // namespace console
