#pragma once

#include <signal.h>

#include <functional>
#include <thread>

#include "host/unique_fd.h"

namespace host {

// Takes the signals that must not kill the program the operating system's way and handles
// them on a thread of its own, where waiting and locking are allowed.
//
// Construct it on the main thread before any other thread starts: the signals are blocked
// in the constructing thread, and threads started later inherit that, so only the guard's
// own thread ever receives them.
class SignalGuard {
  public:
    struct Handlers {
        // SIGTERM, SIGHUP, SIGQUIT: give back what must be given back; the process then
        // ends with the status 128 + signal.
        std::function<void(int signal)> ending;
        std::function<void()> interrupt;  // SIGINT
        std::function<void()> resize;     // SIGWINCH
        // SIGTSTP, from outside (the terminal's own Ctrl+Z is off): give back what must not
        // stay taken while the process stands; the guard then stops the process.
        std::function<void()> suspend;
        // SIGCONT: the process goes on after a stop of either kind; take it all again.
        std::function<void()> resume;
    };

    explicit SignalGuard(Handlers handlers);
    // Stops the thread and unblocks the signals again; ones still pending are dropped.
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

  private:
    void watch(const std::stop_token& stop);
    void handle(int signal);

    Handlers handlers_;
    sigset_t handled_{};
    sigset_t previous_mask_{};
    UniqueFd signals_;
    UniqueFd stop_event_;
    std::jthread thread_;
};

// The exit status of a process ended by the guard on `signal`.
constexpr int exit_status_after_signal(int signal) {
    return 128 + signal;
}

}  // namespace host
