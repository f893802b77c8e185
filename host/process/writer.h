#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/process/output_waiter.h"

namespace host {

// The one write loop of the program: the terminal, the standard streams, the printer, the
// trace and the scan write through it. Writes to a descriptor opened non-blocking; while
// the descriptor takes nothing the writer waits through the waiter, giving way as the
// call says, and at most `patience` after the descriptor last took a byte (none: no
// bound). That time runs on across the waits that gave way, so a printer that stays not
// ready times out however often the flow looks at its keys in between.
class Writer {
  public:
    // A device that polls as ready but still takes nothing (the parallel-port driver cannot
    // be polled) is tried again at this interval instead.
    static constexpr std::chrono::milliseconds retry_interval{50};

    enum class End : std::uint8_t { all_written, gave_way, timed_out, failed };
    struct Result {
        std::size_t written = 0;
        End end = End::all_written;
        int error = 0;  // errno, when failed
    };

    Writer(OutputWaiter& waiter, std::optional<std::chrono::nanoseconds> patience)
        : waiter_(waiter), patience_(patience) {}

    Result write(int fd, std::string_view bytes, GiveWay give_way);
    // For an output that cannot be opened yet: waits until it is time to try again.
    // ready: try again; deadline_passed: the patience is used up.
    OutputWait wait_to_retry(GiveWay give_way);

  private:
    OutputWait wait_for(int fd, GiveWay give_way);
    std::optional<console::Instant> deadline();

    OutputWaiter& waiter_;
    std::optional<std::chrono::nanoseconds> patience_;
    std::optional<console::Instant> deadline_;  // set while the output takes nothing
    bool tells_readiness_ = true;
};

}  // namespace host
