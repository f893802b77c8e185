#include "host/terminal/event_loop.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>

#include "console/program_end.h"
#include "host/process/signal_bridge.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_presenter.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/vt_keyboard.h"

namespace host {

namespace {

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
    const std::uint64_t delivered_before = keyboard.events_delivered();
    // What was typed before the terminal was taken needs no wait; nor does what a signal
    // brought that the break check has not collected yet (its wake-up may have been taken
    // by a wait for an output). What waits on the terminal makes the poll return at once.
    if (input_ != nullptr) {
        input_->take_typed_ahead(keyboard);
    }
    for (;;) {
        if (keyboard.recorded(request::attention)) {
            take_in(keyboard, true);
        }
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
        take_in(keyboard, (woken.terminal & POLLIN) != 0);
    }
}

console::Collected EventLoop::collect(console::Keyboard& keyboard) {
    // The frame timer alone asks for nothing to be read: no system call for it. Unless the
    // program holds keys typed before the take-over, which no poll of the terminal shows: a
    // wait would sleep over them.
    const bool frame_due = keyboard.take_request(request::frame_due);
    const bool attention = keyboard.recorded(request::attention);
    const bool typed_ahead = input_ != nullptr && input_->typed_ahead_waiting();
    if (attention || !frame_due || typed_ahead) {
        take_in(keyboard, attention || !frame_due);
    }
    return frame_due ? console::Collected::present_due : console::Collected::nothing_more;
}

void EventLoop::take_in(console::Keyboard& keyboard, bool read) {
    // What brought the attention is taken in here, first of all, so that the break check
    // does not come again for it: a signal noted from now on asks anew.
    keyboard.take_request(request::attention);
    // Signals first: a resize may have made the screen unseen, and then no key may act.
    carry_out_signals(keyboard);
    // A stand has read what the poll found.
    const bool stood = stand_while_unseen(keyboard);
    read_terminal(keyboard, read && !stood);
}

bool EventLoop::stand_while_unseen(console::Keyboard& keyboard) {
    if (presenter_ == nullptr || input_ == nullptr || !presenter_->showing_notice()) {
        return false;
    }
    // However the stand ends, the keys count again afterwards.
    struct Discarding {
        TerminalInput& input;
        explicit Discarding(TerminalInput& discarding) : input(discarding) { input.discard_keys(); }
        ~Discarding() { input.take_keys_again(); }
        Discarding(const Discarding&) = delete;
        Discarding& operator=(const Discarding&) = delete;
    } discarding(*input_);
    while (presenter_->showing_notice()) {
        if (signals_.take(SIGINT) || input_->break_while_discarding() ||
            keyboard.recorded(console::request::break_pending)) {
            throw console::ProgramEnd{console::exit_status::done};
        }
        carry_out_signals(keyboard);  // a resize may end the stand
        if (!presenter_->showing_notice()) {
            break;
        }
        const EventWait::Woken woken =
            wait_.wait({.terminal_input = true}, input_->unfinished_deadline());
        if ((woken.terminal & hung_up_events) != 0) {
            end_by_signal(SIGHUP);
        }
        read_terminal(keyboard, (woken.terminal & POLLIN) != 0);
    }
    return true;
}

void EventLoop::swallow_awaited_replies() {
    if (input_ == nullptr) {
        return;
    }
    for (;;) {
        const auto deadline = input_->reply_deadline();
        if (!deadline || now() >= *deadline || signals_.ending_signal()) {
            return;
        }
        const EventWait::Woken woken = wait_.wait({.terminal_input = true}, deadline);
        if ((woken.terminal & hung_up_events) != 0 ||
            ((woken.terminal & POLLIN) != 0 && !input_->swallow_byte())) {
            return;  // a terminal that hung up answers nothing more
        }
    }
}

void EventLoop::swallow_key_releases() {
    if (input_ == nullptr) {
        return;
    }
    const console::Instant deadline = now() + TerminalInput::release_wait;
    while (input_->keys_down() && now() < deadline && !signals_.ending_signal()) {
        const EventWait::Woken woken = wait_.wait({.terminal_input = true}, deadline);
        if ((woken.terminal & hung_up_events) != 0 ||
            ((woken.terminal & POLLIN) != 0 && !input_->swallow_byte())) {
            break;  // a terminal that hung up reports nothing more
        }
    }
    input_->forget_keys_down();
}

void EventLoop::read_terminal(console::Keyboard& keyboard, bool read) {
    if (input_ == nullptr) {
        return;
    }
    // What was typed before the take-over is in the program already: no read for it.
    input_->take_typed_ahead(keyboard);
    if (read && input_->read_available(keyboard, now()).hung_up) {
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
    signals_.take(SIGIO);  // the terminal is read where it has input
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
