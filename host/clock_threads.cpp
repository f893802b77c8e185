/*
 * Calls a tick callback and a frame callback from one thread. run() sleeps until the earlier of
 * the two deadlines, calls what is due and moves that deadline on; PcTickSchedule gives the tick
 * times relative to a start point. mutex_ is released only while the thread waits, so the
 * callbacks run with it held.
 */
#include "host/clock_threads.h"

#include <algorithm>
#include <utility>

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// After a suspend of the machine the missed ticks are not made up in a burst: the clock
// starts counting anew from now.
constexpr std::chrono::seconds longest_catch_up{1};

}  // namespace

void PcTickSchedule::advance() {
    nanoseconds_ += tick_units / timer_hz;
    remainder_ += tick_units % timer_hz;
    // Both remainders are below timer_hz, so one carry is enough. A tick is 54925401 ns with
    // remainder 184018; the seventh tick's sum, 1288126, is the first to carry.
    if (remainder_ >= timer_hz) {
        remainder_ -= timer_hz;
        ++nanoseconds_;
    }
}

ClockThreads::ClockThreads(std::function<void()> on_tick, std::function<void()> on_frame,
                           std::function<bool()> needed)
    : on_tick_(std::move(on_tick)), on_frame_(std::move(on_frame)), needed_(std::move(needed)) {
    thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

// The lock keeps the notice from falling between run()'s check of needed_ and its sleep. Called
// from a callback, this would deadlock.
void ClockThreads::poke() {
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

ClockThreads::~ClockThreads() {
    thread_.request_stop();
    thread_.join();
}

void ClockThreads::run(const std::stop_token& stop) {
    auto start = Clock::now();
    PcTickSchedule ticks;
    auto next_frame = start + frame_period;
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!needed_()) {
            wake_.wait(lock, stop, [this] { return needed_(); });
            if (stop.stop_requested()) {
                return;
            }
            const auto now = Clock::now();
            while (start + ticks.next() <= now) {
                ticks.advance();
                if (now - (start + ticks.next()) > longest_catch_up) {
                    start = now;
                    ticks = PcTickSchedule{};
                }
            }
            next_frame = now + frame_period;
        }
        const auto next_tick = start + ticks.next();
        // With a predicate that stays false, poke() does not end this wait early; the deadline or
        // a stop does.
        wake_.wait_until(lock, stop, std::min(next_tick, next_frame), [] { return false; });
        if (stop.stop_requested()) {
            return;
        }
        const auto now = Clock::now();
        if (now >= next_tick) {
            on_tick_();
            ticks.advance();
            if (now - (start + ticks.next()) > longest_catch_up) {
                start = now;
                ticks = PcTickSchedule{};
            }
        }
        if (now >= next_frame) {
            on_frame_();
            next_frame += frame_period;
            if (next_frame <= now) {
                next_frame = now + frame_period;
            }
        }
    }
}

}  // namespace host
