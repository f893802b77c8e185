#include "host/terminal/event_loop.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>

#include "console/program_end.h"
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
      wait_(&signals, session != nullptr ? session->fd() : -1),
      frame_timer_(presenter != nullptr) {}

console::Instant EventLoop::now() const {
    return wait_.now();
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
        // A signal that cuts the wait short is looked at first thing.
        const EventWait::Woken woken = wait_.wait({.terminal_input = true}, until);
        if ((woken.terminal & hung_up_events) != 0) {
            end_by_signal(SIGHUP);
        }
        if ((woken.terminal & POLLIN) != 0) {
            read_terminal(keyboard, true);
        }
    }
}

console::Collected EventLoop::collect(console::Keyboard& keyboard) {
    // The frame timer alone asks for nothing to be read: no system call for it.
    const bool frame_due = keyboard.take_request(request::frame_due);
    const bool attention = keyboard.take_request(request::attention);
    if (attention || !frame_due) {
        carry_out_signals(keyboard);
        read_terminal(keyboard, false);
    }
    return frame_due ? console::Collected::present_due : console::Collected::nothing_more;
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

}  // namespace host
