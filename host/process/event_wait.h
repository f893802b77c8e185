#pragma once

#include <optional>

#include "console/host_interfaces.h"
#include "host/process/output_waiter.h"

namespace host {

class SignalBridge;

// The one wait of the program, below everything that waits: one ppoll over the signal
// pipe, the terminal and at most one descriptor more, with a deadline as its timeout. The
// event loop waits here for keys and deadlines, the terminal session for the foreground
// and for a terminal that does not read, the standard streams for redirected input, every
// output (terminal, standard output, printer, trace) for a descriptor that takes nothing for
// now, and a plain command-line run for its deadlines. Without a signal bridge (or a
// terminal) those are not watched.
class EventWait final : public OutputWaiter {
  public:
    explicit EventWait(SignalBridge* signals, int terminal = -1)
        : signals_(signals), terminal_(terminal) {}

    // What to wait for besides a signal and the deadline.
    struct Watch {
        bool terminal_input = false;  // the terminal has input, or has hung up
        int fd = -1;                  // and this descriptor is ready for `events`
        short events = 0;
    };
    struct Woken {
        short terminal = 0;        // the terminal's poll events, when it was watched
        short fd = 0;              // the other descriptor's
        bool interrupted = false;  // a signal cut the wait short
    };
    // One wait; a noted signal is looked at by the caller after it.
    Woken wait(const Watch& watch, std::optional<console::Instant> deadline);

    // The system's monotonic clock: the one clock of the program.
    console::Instant now() const override;

    OutputWait wait_writable(int fd, std::optional<console::Instant> deadline,
                             GiveWay give_way) override;

    // SIGTERM, SIGHUP or SIGQUIT, when one was noted.
    std::optional<int> ending_signal() const;

    // Waits until `fd` has input (or its end), or a signal or the terminal brings news for
    // the break check, which is then asked for. True when `fd` is ready to be read.
    bool wait_readable(int fd);

  private:
    bool gives_way(GiveWay give_way) const;
    // Whether the screen is shown on the terminal while the flow waits for an output: every
    // frame period, the wait gives way to the break check, which shows it.
    bool shows_frames() const { return signals_ != nullptr && terminal_ >= 0; }

    SignalBridge* signals_;
    int terminal_;
};

}  // namespace host
