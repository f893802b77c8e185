#include "console/pc_ticks.h"

namespace console {

namespace {

// 65536 / 1193182 = 32768 / 596591 seconds per tick. A whole cycle of 596591 ticks lasts
// exactly 32768 seconds; within a cycle a tick lasts `whole` ns plus `part` / 596591 ns,
// products that stay far inside 64 bits.
constexpr std::int64_t cycle_ticks = pc_timer_hz / 2;
constexpr std::int64_t cycle_nanoseconds = pc_timer_counts_per_tick / 2 * 1'000'000'000;
constexpr std::int64_t whole = cycle_nanoseconds / cycle_ticks;
constexpr std::int64_t part = cycle_nanoseconds % cycle_ticks;

}  // namespace

Instant pc_tick_instant(std::int64_t tick) {
    const std::int64_t cycles = tick / cycle_ticks;
    const std::int64_t rest = tick % cycle_ticks;
    return Instant(cycles * cycle_nanoseconds + rest * whole + rest * part / cycle_ticks);
}

std::int64_t first_pc_tick_after(Instant now) {
    if (now.count() < 0) {
        return 0;
    }
    // A tick lasts a little more than `whole` ns, so this lands on or just after the tick
    // that is wanted; step back to the first one after `now`.
    std::int64_t tick = now.count() / whole + 1;
    while (tick > 0 && pc_tick_instant(tick - 1) > now) {
        --tick;
    }
    return tick;
}

Instant pause_end(Instant now, std::int64_t limit_ticks) {
    return pc_tick_instant(first_pc_tick_after(now) + limit_ticks - 1);
}

}  // namespace console
