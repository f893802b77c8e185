#pragma once

namespace console {

// The exit statuses the program returns to the operating system.
namespace exit_status {
inline constexpr int done = 0;           // closing screen, break ending, end of redirected input
inline constexpr int card_fault = 1;     // the card did not acknowledge a bus cycle
inline constexpr int startup_error = 2;  // bad option, no port access
// The run would have ended with `done`, but an output whose loss matters was lost in part
// or whole: lines of the port trace, port accesses of the waveform, the scan's result, the
// help (a full disk, a reader that left). Any other status stands: it says more about the
// card.
inline constexpr int output_lost = 3;
inline constexpr int run_time_error = 255;

// Ended by a signal from outside (SIGTERM, SIGHUP, SIGQUIT), the terminal given back first.
constexpr int after_signal(int signal) {
    return 128 + signal;
}
}  // namespace exit_status

// Thrown by the common ending once the console has done its part; it unwinds the flow to
// main, whose objects give the terminal and the ports back exactly once on the way.
struct ProgramEnd {
    int exit_status = exit_status::done;
};

}  // namespace console
