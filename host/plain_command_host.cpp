#include "host/plain_command_host.h"

#include <poll.h>

#include <algorithm>
#include <ctime>

#include "host/descriptor_io.h"

namespace host {

namespace {

constexpr int standard_output = 1;

}  // namespace

console::Instant PlainCommandHost::now() const {
    timespec at{};
    ::clock_gettime(CLOCK_MONOTONIC, &at);
    return std::chrono::seconds(at.tv_sec) + console::Instant(at.tv_nsec);
}

void PlainCommandHost::wait(console::Keyboard& /*keyboard*/,
                            std::optional<console::Instant> deadline) {
    // One poll over no descriptors: a sleep until the deadline. The caller looks at the
    // clock and waits again if a signal that was ignored cut it short.
    timespec timeout{};
    if (deadline) {
        const auto left = std::max(*deadline - now(), console::Instant{0});
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        timeout = timespec{.tv_sec = static_cast<time_t>(seconds.count()),
                           .tv_nsec = static_cast<long>((left - seconds).count())};
    }
    ::ppoll(nullptr, 0, deadline ? &timeout : nullptr, nullptr);
}

void PlainCommandHost::write_output(std::string_view bytes) {
    write_fully(standard_output, bytes);
}

}  // namespace host
