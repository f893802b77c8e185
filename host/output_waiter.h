#pragma once

#include <cstdint>

#include "console/host_ports.h"

namespace host {

// What a wait for an output may give way to.
enum class GiveWay : std::uint8_t {
    // Every signal and the frame timer: the flow runs the break check and comes back, so
    // Ctrl+Break, a halt or an ending signal act while a printer is not ready.
    to_break_check,
    // Only an ending signal or SIGINT: the trace's last lines once the console is done.
    to_endings,
};

enum class OutputWait : std::uint8_t { ready, gave_way, deadline_passed };

// The wait of an output that takes nothing for now: a printer that is not ready, a FIFO
// whose reader lags behind.
class OutputWaiter {
  public:
    virtual ~OutputWaiter() = default;
    virtual console::Instant now() const = 0;
    // Waits until fd can take bytes (fd -1: only until the deadline), until the deadline
    // passes or until the wait gives way. Giving way to the break check has already asked
    // for it (request::host_attention, or the frame timer's request::present_due).
    virtual OutputWait wait_writable(int fd, console::Instant deadline, GiveWay give_way) = 0;
};

}  // namespace host
