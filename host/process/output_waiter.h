#pragma once

#include <cstdint>
#include <optional>

#include "console/host_interfaces.h"

namespace host {

// What a wait for an output may give way to: the policy of a write.
enum class GiveWay : std::uint8_t {
    // Every signal and the frame timer: the flow runs the break check and comes back, so
    // Ctrl+Break, a halt or an ending signal act while a printer is not ready.
    to_break_check,
    // An ending signal or SIGINT: the trace's last lines once the console is done, and a
    // redirected standard output, so that Ctrl+Break from outside still acts on it.
    to_endings,
    // Only an ending signal: the updates of the terminal, which must not lose a byte to a
    // Ctrl+Break, nor hang the ending on a terminal that does not read.
    to_ending_signals,
    // Nothing but the deadline: the restore of the terminal, which gives back what it can
    // within its bound whatever has been noted.
    to_nothing,
};

enum class OutputWait : std::uint8_t { ready, gave_way, deadline_passed };

// The wait of an output that takes nothing for now: a printer that is not ready, a FIFO
// whose reader lags behind, a terminal or a pipe that does not read.
class OutputWaiter {
  public:
    virtual ~OutputWaiter() = default;
    virtual console::Instant now() const = 0;
    // Waits until fd can take bytes (fd -1: only until the deadline), until the deadline
    // passes (none: no bound) or until the wait gives way. Giving way to the break check
    // has already asked for it (request::attention, or the frame timer's request::frame_due).
    virtual OutputWait wait_writable(int fd, std::optional<console::Instant> deadline,
                                     GiveWay give_way) = 0;
};

}  // namespace host
