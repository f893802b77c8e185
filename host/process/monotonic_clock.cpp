/*
 * Reads the monotonic clock as a duration and turns a deadline into the relative timeout ppoll
 * takes.
 */
#include "host/process/monotonic_clock.h"

#include <algorithm>
#include <chrono>

namespace host {

console::Instant monotonic_now() {
    timespec at{};
    ::clock_gettime(CLOCK_MONOTONIC, &at);
    return std::chrono::seconds(at.tv_sec) + console::Instant(at.tv_nsec);
}

timespec timeout_until(console::Instant deadline, console::Instant now) {
    // Clamped because ppoll refuses a negative timeout; 1.5 s left gives 1 s and 500,000,000 ns.
    const auto left = std::max(deadline - now, console::Instant{0});
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return timespec{.tv_sec = static_cast<time_t>(seconds.count()),
                    .tv_nsec = static_cast<long>((left - seconds).count())};
}

}  // namespace host
