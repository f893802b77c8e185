#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

// The instants of the PC clock tick: the PC's timer counts 1193182 Hz down by 65536 per
// tick, 18.2065 ticks a second. Kept as whole nanoseconds plus a remainder, so tick n
// stays exactly where n ticks belong however long the program runs.
class PcTickSchedule {
  public:
    static constexpr std::int64_t timer_hz = 1193182;
    static constexpr std::int64_t counts_per_tick = 65536;

    // Time from the start to the next tick; advance() moves on to the one after.
    std::chrono::nanoseconds next() const { return std::chrono::nanoseconds(nanoseconds_); }
    void advance();

  private:
    static constexpr std::int64_t tick_units = counts_per_tick * 1'000'000'000;  // ns x timer_hz
    std::int64_t nanoseconds_ = tick_units / timer_hz;
    std::int64_t remainder_ = tick_units % timer_hz;  // in 1/timer_hz of a nanosecond
};

// One thread that gives the 18.2 Hz PC clock tick and the frame timer of the presenter.
// Both follow the steady clock; the thread ends with the object. While `needed` says no,
// the thread sleeps without a deadline until poke(); the ticks keep their places in time
// (those missed meanwhile are not given), the frames start afresh.
class ClockThreads {
  public:
    static constexpr std::chrono::milliseconds frame_period{16};

    ClockThreads(
        std::function<void()> on_tick, std::function<void()> on_frame,
        std::function<bool()> needed = [] { return true; });
    // `needed` may have changed.
    void poke();
    ~ClockThreads();
    ClockThreads(const ClockThreads&) = delete;
    ClockThreads& operator=(const ClockThreads&) = delete;

  private:
    void run(const std::stop_token& stop);

    std::function<void()> on_tick_;
    std::function<void()> on_frame_;
    std::function<bool()> needed_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;
};

}  // namespace host
