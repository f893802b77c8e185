#include "host/plain_command_host.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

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

OutputWait PlainCommandHost::wait_writable(int fd, std::optional<console::Instant> deadline,
                                           GiveWay /*give_way*/) {
    // Nothing to give way to: no signal is caught here.
    pollfd writable{fd, POLLOUT, 0};
    timespec timeout{};
    if (deadline) {
        timeout = timeout_until(*deadline, now());
    }
    return ::ppoll(&writable, fd >= 0 ? 1 : 0, deadline ? &timeout : nullptr, nullptr) > 0
               ? OutputWait::ready
               : OutputWait::deadline_passed;
}

bool PlainCommandHost::write_to(int fd, std::string_view bytes) {
    return writer_.write(fd, bytes, GiveWay::to_nothing).end == Writer::End::all_written;
}

void PlainCommandHost::write_output(std::string_view bytes) {
    // A closed pipe or a full disk: the output has nowhere to go, and the run goes on.
    write_to(standard_output, bytes);
}

std::optional<std::string> write_standard_output(std::string_view text) {
    PlainCommandHost plain;
    if (!plain.write_to(standard_output, text)) {
        return std::string(std::strerror(errno));
    }
    return std::nullopt;
}

}  // namespace host
