#include "host/process/event_wait.h"

#include <poll.h>
#include <signal.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "host/process/monotonic_clock.h"
#include "host/process/signal_bridge.h"

namespace host {

EventWait::Woken EventWait::wait(const Watch& watch, std::optional<console::Instant> deadline) {
    std::array<pollfd, 3> watched{{{signals_ != nullptr ? signals_->wake_fd() : -1, POLLIN, 0},
                                   {watch.terminal_input ? terminal_ : -1, POLLIN, 0},
                                   {watch.fd, watch.events, 0}}};
    timespec timeout{};
    if (deadline) {
        timeout = timeout_until(*deadline, now());
    }
    Woken woken;
    if (::ppoll(watched.data(), watched.size(), deadline ? &timeout : nullptr, nullptr) < 0) {
        woken.interrupted = errno == EINTR;
        return woken;
    }
    if (signals_ != nullptr && (watched[0].revents & POLLIN) != 0) {
        signals_->drain();
    }
    woken.terminal = watched[1].revents;
    woken.fd = watched[2].revents;
    return woken;
}

console::Instant EventWait::now() const {
    return monotonic_now();
}

std::optional<int> EventWait::ending_signal() const {
    return signals_ != nullptr ? signals_->ending_signal() : std::nullopt;
}

bool EventWait::gives_way(GiveWay give_way) const {
    if (signals_ == nullptr) {
        return false;
    }
    switch (give_way) {
        case GiveWay::to_break_check:
            if (signals_->anything_noted()) {
                // Terminal input comes as SIGIO, so this covers keys as well.
                signals_->ask_for_attention();
                return true;
            }
            return false;
        case GiveWay::to_endings:
            return signals_->ending_signal() || signals_->noted(SIGINT);
        case GiveWay::to_ending_signals:
            return signals_->ending_signal().has_value();
        case GiveWay::to_nothing:
            return false;
    }
    return false;
}

// The frame timer keeps running: a printer that is not ready leaves the flow busy, and the
// screen is still shown while it waits.
OutputWait EventWait::wait_writable(int fd, std::optional<console::Instant> deadline,
                                    GiveWay give_way) {
    for (;;) {
        if (gives_way(give_way)) {
            return OutputWait::gave_way;
        }
        if (deadline && now() >= *deadline) {
            return OutputWait::deadline_passed;
        }
        const Woken woken = wait({.fd = fd, .events = POLLOUT}, deadline);
        // The frame timer: the break check shows the screen, then the wait goes on.
        if (woken.interrupted && give_way == GiveWay::to_break_check) {
            return OutputWait::gave_way;
        }
        if (woken.fd != 0) {
            return OutputWait::ready;  // or the output's error, which the write then tells
        }
    }
}

bool EventWait::wait_readable(int fd) {
    for (;;) {
        if (signals_ != nullptr && signals_->anything_noted()) {
            signals_->ask_for_attention();
            return false;
        }
        const Woken woken =
            wait({.terminal_input = true, .fd = fd, .events = POLLIN}, std::nullopt);
        if (woken.fd != 0) {
            return true;
        }
        if (woken.terminal != 0) {
            // Keys on the terminal (Ctrl+Break among them): the break check reads them.
            if (signals_ != nullptr) {
                signals_->ask_for_attention();
            }
            return false;
        }
    }
}

}  // namespace host
