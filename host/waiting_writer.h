#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/output_waiter.h"

namespace host {

// Writes to a descriptor opened non-blocking. While the descriptor takes nothing the writer
// waits through the event loop, at most `patience` after it last took a byte; that time
// runs on across the waits that gave way, so a printer that stays not ready times out
// however often the flow looks at its keys in between.
class WaitingWriter {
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

    WaitingWriter(OutputWaiter& waiter, std::chrono::nanoseconds patience)
        : waiter_(waiter), patience_(patience) {}

    Result write(int fd, std::string_view bytes, GiveWay give_way);
    // For an output that cannot be opened yet: waits until it is time to try again.
    // ready: try again; deadline_passed: the patience is used up.
    OutputWait wait_to_retry(GiveWay give_way);

  private:
    OutputWait wait_for(int fd, GiveWay give_way);
    console::Instant deadline();

    OutputWaiter& waiter_;
    std::chrono::nanoseconds patience_;
    std::optional<console::Instant> deadline_;  // set while the output takes nothing
    bool tells_readiness_ = true;
};

}  // namespace host
