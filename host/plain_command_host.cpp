#include "host/plain_command_host.h"

#include <poll.h>

#include "host/descriptor_io.h"
#include "host/terminal/monotonic_clock.h"

namespace host {

namespace {

constexpr int standard_output = 1;

}  // namespace

console::Instant PlainCommandHost::now() const {
    return monotonic_now();
}

void PlainCommandHost::wait(console::Keyboard& /*keyboard*/,
                            std::optional<console::Instant> deadline) {
    // One poll over no descriptors: a sleep until the deadline. The caller looks at the
    // clock and waits again if a signal that was ignored cut it short.
    timespec timeout{};
    if (deadline) {
        timeout = timeout_until(*deadline, now());
    }
    ::ppoll(nullptr, 0, deadline ? &timeout : nullptr, nullptr);
}

OutputWait PlainCommandHost::wait_writable(int fd, console::Instant deadline,
                                           GiveWay /*give_way*/) {
    // Nothing to give way to: no signal is caught here.
    pollfd writable{fd, POLLOUT, 0};
    const timespec timeout = timeout_until(deadline, now());
    return ::ppoll(&writable, fd >= 0 ? 1 : 0, &timeout, nullptr) > 0 ? OutputWait::ready
                                                                      : OutputWait::deadline_passed;
}

void PlainCommandHost::write_output(std::string_view bytes) {
    write_fully(standard_output, bytes);
}

}  // namespace host
