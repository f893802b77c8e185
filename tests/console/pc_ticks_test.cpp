#include "console/pc_ticks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

using console::Instant;
using console::pc_tick_instant;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(PcTicks, TicksOfThePcTimer) {
    EXPECT_EQ(pc_tick_instant(1), nanoseconds(54'925'401)) << "65536 / 1193182 s, rounded down";
    for (std::int64_t n = 2; n <= 100; ++n) {
        const auto step = pc_tick_instant(n) - pc_tick_instant(n - 1);
        ASSERT_TRUE(step == nanoseconds(54'925'401) || step == nanoseconds(54'925'402)) << n;
    }
}

TEST(PcTicks, NoDriftOverALongRun) {
    // 596591 ticks are exactly 32768 seconds (1193182 = 2 x 596591, 65536 = 2 x 32768);
    // adding a rounded period instead would be a third of a millisecond off by then.
    EXPECT_EQ(pc_tick_instant(596591), seconds(32768));
    EXPECT_EQ(pc_tick_instant(2 * 596591), seconds(65536));
    // A monotonic clock some months after boot: still to the nanosecond.
    const std::int64_t far = 596591LL * 500 + 123;
    EXPECT_EQ(pc_tick_instant(far) - pc_tick_instant(far - 123), pc_tick_instant(123));
}

TEST(PcTicks, TheFirstTickAfterAnInstant) {
    struct Case {
        Instant now;
        std::int64_t first_after;
    };
    const Case cases[] = {
        {Instant{0}, 1},
        {Instant{-5}, 0},
        {pc_tick_instant(1) - nanoseconds(1), 1},
        {pc_tick_instant(1), 2},
        {pc_tick_instant(1) + nanoseconds(1), 2},
        {pc_tick_instant(596591 * 3) - nanoseconds(1), 596591 * 3},
        {pc_tick_instant(596591 * 3), 596591 * 3 + 1},
        {pc_tick_instant(123'456'789) + nanoseconds(10), 123'456'790},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::first_pc_tick_after(c.now), c.first_after) << c.now.count();
    }
}

TEST(PcTicks, APauseEndsOnItsLimitTickCountedFromTheFirstTickAfterTheCall) {
    // Called just after tick 10: ticks 11 ... 28 are the 18 of a one-second pause.
    EXPECT_EQ(console::pause_end(pc_tick_instant(10) + nanoseconds(1), 18), pc_tick_instant(28));
    // Called right on a tick: that tick is past, the next one counts first.
    EXPECT_EQ(console::pause_end(pc_tick_instant(10), 18), pc_tick_instant(28));
    // So a one-second pause lasts 17 to 18 tick periods.
    EXPECT_EQ(console::pause_end(pc_tick_instant(11) - nanoseconds(1), 18), pc_tick_instant(28));
}

}  // namespace
