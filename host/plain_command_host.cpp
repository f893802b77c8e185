#include "host/plain_command_host.h"

#include <poll.h>

#include <cstring>

#include "host/process/monotonic_clock.h"

namespace host {

namespace {

constexpr int standard_output = 1;

}  // namespace

console::Instant PlainCommandHost::Wait::now() const {
    return monotonic_now();
}

OutputWait PlainCommandHost::Wait::wait_writable(int fd, std::optional<console::Instant> deadline,
                                                 GiveWay /*give_way*/) {
    // Nothing to give way to: no signal is caught here. Without a descriptor (fd -1) this is
    // a sleep until the deadline.
    pollfd writable{fd, POLLOUT, 0};
    timespec timeout{};
    if (deadline) {
        timeout = timeout_until(*deadline, now());
    }
    return ::ppoll(&writable, fd >= 0 ? 1 : 0, deadline ? &timeout : nullptr, nullptr) > 0
               ? OutputWait::ready
               : OutputWait::deadline_passed;
}

void PlainCommandHost::Events::wait(console::Keyboard& /*keyboard*/,
                                    std::optional<console::Instant> deadline) {
    // The caller looks at the clock and waits again if a signal that was ignored cut the
    // sleep short.
    wait_.wait_writable(-1, deadline, GiveWay::to_nothing);
}

Writer::Result PlainCommandHost::write_to(int fd, std::string_view bytes) {
    return writer_.write(fd, bytes, GiveWay::to_nothing);
}

void PlainCommandHost::Streams::write_output(std::string_view bytes) {
    // A closed pipe or a full disk: the output has nowhere to go, and the run goes on.
    host_.write_to(standard_output, bytes);
}

std::optional<std::string> write_standard_output(std::string_view text) {
    PlainCommandHost plain;
    const Writer::Result result = plain.write_to(standard_output, text);
    if (result.end != Writer::End::all_written) {
        return std::string(std::strerror(result.error));
    }
    return std::nullopt;
}

}  // namespace host
