#include "host/process/event_wait.h"

#include <poll.h>
#include <signal.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "host/process/frame_timer.h"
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
                // Terminal input noted as SIGIO is among them.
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

// A printer that is not ready leaves the flow busy: its keys are read, and the screen is
// shown every frame period, as the frame timer would while the flow runs (it counts only
// the time the flow runs, so it stands in this wait).
OutputWait EventWait::wait_writable(int fd, std::optional<console::Instant> deadline,
                                    GiveWay give_way) {
    const bool busy = give_way == GiveWay::to_break_check;
    // Who is asked for the frame when it falls due here; nobody where no frames are shown.
    SignalBridge* const frame_asker = busy && shows_frames() ? signals_ : nullptr;
    const std::optional<console::Instant> frame =
        frame_asker != nullptr ? std::optional(now() + FrameTimer::frame_period) : std::nullopt;
    for (;;) {
        if (gives_way(give_way)) {
            return OutputWait::gave_way;
        }
        const console::Instant at = now();
        if (deadline && at >= *deadline) {
            return OutputWait::deadline_passed;
        }
        if (frame && at >= *frame) {
            frame_asker->ask_for_frame();
            return OutputWait::gave_way;
        }
        const Woken woken = wait({.terminal_input = busy, .fd = fd, .events = POLLOUT},
                                 frame && (!deadline || *frame < *deadline) ? frame : deadline);
        if (woken.interrupted && busy) {
            return OutputWait::gave_way;
        }
        if (woken.fd != 0) {
            return OutputWait::ready;  // or the output's error, which the write then tells
        }
        if (woken.terminal != 0 && signals_ != nullptr) {
            // Keys on the terminal (Ctrl+Break among them): the break check reads them.
            signals_->ask_for_attention();
            return OutputWait::gave_way;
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
