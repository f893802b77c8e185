/*
 * Checks when timer ticks fall due and how the clock object delivers ticks and frames through
 * callbacks. The schedule tests are pure arithmetic and never wait. The thread tests count calls
 * in atomics, because the callbacks run while the test thread sleeps, and they poll up to a
 * deadline of 30 seconds, so a slow machine delays them rather than failing them.
 */
#include "host/clock_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(PcTickSchedule, TicksOfThePcTimer) {
    host::PcTickSchedule ticks;
    EXPECT_EQ(ticks.next(), nanoseconds(54'925'401)) << "65536 / 1193182 s, rounded down";
    nanoseconds previous = ticks.next();
    for (int n = 2; n <= 100; ++n) {
        ticks.advance();
        const auto step = ticks.next() - previous;
        // The exact period is about 54,925,401.154 ns. Seven periods carry a surplus of about 1.08
        // ns, so a schedule without drift has to take the longer step now and then.
        ASSERT_TRUE(step == nanoseconds(54'925'401) || step == nanoseconds(54'925'402)) << n;
        previous = ticks.next();
    }
}

TEST(PcTickSchedule, NoDriftOverALongRun) {
    // 596591 ticks are exactly 32768 seconds (1193182 = 2 x 596591, 65536 = 2 x 32768);
    // adding a rounded period instead would be a third of a millisecond off by then.
    host::PcTickSchedule ticks;
    // The count starts at 1 because a new schedule already stands at its first tick: 596590
    // advances lead to tick 596591.
    for (int n = 1; n < 596591; ++n) {
        ticks.advance();
    }
    EXPECT_EQ(ticks.next(), seconds(32768));
    for (int n = 0; n < 596591; ++n) {
        ticks.advance();
    }
    EXPECT_EQ(ticks.next(), seconds(65536));
}

TEST(ClockThreads, TicksAndFramesArriveAndStopWithTheObject) {
    std::atomic<int> ticks = 0;
    std::atomic<int> frames = 0;
    {
        // The inner block ends the object's life before the counts are read, so any later call
        // would show as a changed count.
        host::ClockThreads clock([&] { ++ticks; }, [&] { ++frames; });
        const auto deadline = std::chrono::steady_clock::now() + seconds(30);
        while ((ticks < 3 || frames < 3) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_GE(ticks, 3);
    EXPECT_GE(frames, 3);
    const int ticks_at_end = ticks;
    const int frames_at_end = frames;
    // 120 ms covers two tick periods of about 55 ms, long enough for a tick thread still running
    // to be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(ticks, ticks_at_end) << "no tick after the end";
    EXPECT_EQ(frames, frames_at_end);
}

}  // namespace

namespace {

TEST(ClockThreads, SleepWhileNotNeededAndGoOnWhenPoked) {
    std::atomic<int> ticks = 0;
    std::atomic<int> frames = 0;
    std::atomic<bool> needed = false;
    // Declared after the counters and the flag, the clock is destroyed before them, so its
    // callbacks do not outlive what they refer to.
    host::ClockThreads clock([&] { ++ticks; }, [&] { ++frames; }, [&] { return needed.load(); });
    // Several tick and frame periods pass without a call while nothing needs the clocks.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(frames, 0);

    // The flag is set before the poke. A thread woken while it was still false could go back to
    // sleep, with no second poke to wake it.
    needed = true;
    clock.poke();
    const auto deadline = std::chrono::steady_clock::now() + seconds(30);
    while ((ticks < 2 || frames < 2) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(ticks, 2);
    EXPECT_GE(frames, 2);
}

}  // namespace
