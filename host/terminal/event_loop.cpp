#include "host/terminal/event_loop.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "console/program_end.h"
#include "host/terminal/monotonic_clock.h"
#include "host/terminal/signal_bridge.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_presenter.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/vt_keyboard.h"

namespace host {

namespace {

// While the flow waits, the frame timer stands.
class FrameTimerStands {
  public:
    explicit FrameTimerStands(FrameTimer& timer) : timer_(timer) { timer_.stop(); }
    ~FrameTimerStands() { timer_.start(); }
    FrameTimerStands(const FrameTimerStands&) = delete;
    FrameTimerStands& operator=(const FrameTimerStands&) = delete;

  private:
    FrameTimer& timer_;
};

constexpr short hung_up_events = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

EventLoop::EventLoop(SignalBridge& signals, TerminalSession* session, TerminalPresenter* presenter,
                     TerminalInput* input)
    : signals_(signals),
      session_(session),
      presenter_(presenter),
      input_(input),
      frame_timer_(presenter != nullptr) {}

console::Instant EventLoop::now() const {
    return monotonic_now();
}

void EventLoop::wait(console::Keyboard& keyboard, std::optional<console::Instant> deadline) {
    const FrameTimerStands frame_timer_stands(frame_timer_);
    const std::uint64_t delivered_before = keyboard.events_delivered();
    for (;;) {
        collect(keyboard);
        if (keyboard.events_delivered() != delivered_before) {
            return;
        }
        const console::Instant at = now();
        if (deadline && at >= *deadline) {
            return;
        }
        repair_console_screen();
        std::optional<console::Instant> until = deadline;
        if (const auto unfinished =
                input_ != nullptr ? input_->unfinished_deadline() : std::nullopt) {
            until = until ? std::min(*until, *unfinished) : *unfinished;
        }
        std::array<pollfd, 2> watched{{{signals_.wake_fd(), POLLIN, 0},
                                       {session_ != nullptr ? session_->fd() : -1, POLLIN, 0}}};
        timespec timeout{};
        if (until) {
            timeout = timeout_until(*until, at);
        }
        if (::ppoll(watched.data(), watched.size(), until ? &timeout : nullptr, nullptr) < 0) {
            continue;  // a signal: its note is looked at first thing
        }
        if ((watched[0].revents & POLLIN) != 0) {
            signals_.drain();
        }
        if ((watched[1].revents & hung_up_events) != 0) {
            end_by_signal(SIGHUP);
        }
        if ((watched[1].revents & POLLIN) != 0) {
            read_terminal(keyboard, true);
        }
    }
}

void EventLoop::collect(console::Keyboard& keyboard) {
    carry_out_signals(keyboard);
    read_terminal(keyboard, false);
}

void EventLoop::read_terminal(console::Keyboard& keyboard, bool polled_readable) {
    if (input_ == nullptr) {
        return;
    }
    const TerminalInput::Read read = input_->read_available(keyboard, now());
    // Readable without a byte to read: the terminal has hung up, as SIGHUP says.
    if (read.failed || (polled_readable && read.bytes == 0)) {
        end_by_signal(SIGHUP);
    }
    input_->finish_if_due(keyboard, now());
}

void EventLoop::repair_console_screen() {
    VtKeyboard* vt = session_ != nullptr ? session_->vt_keyboard() : nullptr;
    if (vt == nullptr || presenter_ == nullptr) {
        return;
    }
    if (vt->returned()) {
        presenter_->terminal_resized();
        return;
    }
    if (const auto contents = vt->read_contents();
        contents && !presenter_->shown_in(contents->cells, contents->columns)) {
        presenter_->terminal_resized();
    }
}

void EventLoop::carry_out_signals(console::Keyboard& keyboard) {
    if (const auto ending = signals_.ending_signal()) {
        end_by_signal(*ending);
    }
    signals_.take(SIGIO);  // the terminal is read anyway
    if (signals_.take(SIGINT)) {
        keyboard.signal_break();
    }
    if (signals_.take(SIGTSTP)) {
        // Stopped from outside: the terminal goes back to the shell while the process
        // stands, as the stop would have done without the program.
        if (session_ != nullptr) {
            session_->suspend();
        }
        ::raise(SIGSTOP);
    }
    bool repaint = false;
    if (signals_.take(SIGCONT)) {
        if (session_ != nullptr) {
            session_->resume();
        }
        repaint = true;  // the shell wrote over the screen while the program stood
    }
    if (signals_.take(SIGWINCH)) {
        repaint = true;
    }
    if (repaint && presenter_ != nullptr) {
        presenter_->terminal_resized();
    }
}

void EventLoop::end_by_signal(int signal) {
    throw console::ProgramEnd{console::exit_status::after_signal(signal)};
}

bool EventLoop::wait_readable(int fd) {
    const FrameTimerStands frame_timer_stands(frame_timer_);
    for (;;) {
        if (signals_.anything_noted()) {
            signals_.ask_for_attention();
            return false;
        }
        std::array<pollfd, 3> watched{{{fd, POLLIN, 0},
                                       {signals_.wake_fd(), POLLIN, 0},
                                       {session_ != nullptr ? session_->fd() : -1, POLLIN, 0}}};
        if (::ppoll(watched.data(), watched.size(), nullptr, nullptr) < 0) {
            continue;
        }
        if (watched[0].revents != 0) {
            return true;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            signals_.drain();
        }
        if (watched[2].revents != 0) {
            // Keys on the terminal (Ctrl+Break among them): the break check reads them.
            signals_.ask_for_attention();
            return false;
        }
    }
}

// The frame timer keeps running: a printer that is not ready leaves the flow busy, and the
// screen is still shown while it waits.
OutputWait EventLoop::wait_writable(int fd, console::Instant deadline, GiveWay give_way) {
    for (;;) {
        if (give_way == GiveWay::to_break_check && signals_.anything_noted()) {
            // Terminal input comes as SIGIO, so this covers keys as well.
            signals_.ask_for_attention();
            return OutputWait::gave_way;
        }
        if (give_way == GiveWay::to_endings &&
            (signals_.ending_signal() || signals_.noted(SIGINT))) {
            return OutputWait::gave_way;
        }
        const console::Instant at = now();
        if (at >= deadline) {
            return OutputWait::deadline_passed;
        }
        std::array<pollfd, 2> watched{{{fd, POLLOUT, 0}, {signals_.wake_fd(), POLLIN, 0}}};
        const timespec timeout = timeout_until(deadline, at);
        if (::ppoll(watched.data(), watched.size(), &timeout, nullptr) < 0) {
            // The frame timer: the break check shows the screen, then the wait goes on.
            if (errno == EINTR && give_way == GiveWay::to_break_check) {
                return OutputWait::gave_way;
            }
            continue;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            signals_.drain();
        }
        if (watched[0].revents != 0) {
            return OutputWait::ready;  // or the output's error, which the write then tells
        }
    }
}

}  // namespace host
