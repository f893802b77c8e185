/*
 * Ties the terminal, the signals and the keyboard together. Signal handlers reach the session and
 * presenter through atomic pointers that stay null until the objects exist, and the keyboard
 * through a pointer under a mutex, which a KeyboardFeed sets and clears. An interrupt that comes
 * before a feed is connected is kept and delivered on connecting.
 */
#include "host/host_terminal.h"

#include <utility>

#include "host/terminal_environment.h"
#include "terminal/terminal_glyphs.h"

namespace host {

KeyboardFeed::KeyboardFeed(HostTerminal& host, console::Keyboard& keyboard)
    : host_(host),
      watcher_(host.session_ ? std::make_unique<TerminalWatcher>(*host.session_, keyboard)
                             : nullptr),
      clock_([&keyboard] { keyboard.clock_tick(); }, [&keyboard] { keyboard.request_present(); },
             [&keyboard] { return keyboard.clocks_needed(); }),
      keyboard_(keyboard) {
    // The listener captures this feed, so the destructor has to take it out before clock_ goes.
    keyboard.set_clock_listener([this] { clock_.poke(); });
    host_.connect(&keyboard);
}

KeyboardFeed::~KeyboardFeed() {
    // Members are destroyed after this body, so the keyboard is cut off from SIGINT before the
    // clock and then the watcher end.
    host_.connect(nullptr);
    keyboard_.set_clock_listener(nullptr);
}

HostTerminal::HostTerminal()
    : signals_(std::make_unique<SignalGuard>(SignalGuard::Handlers{
          .ending = [this](int signal) { on_ending(signal); },
          .interrupt = [this] { on_interrupt(); },
          .resize = [this] { on_resize(); },
          .suspend = [this] { on_suspend(); },
          .resume = [this] { on_resume(); },
      })),
      session_(TerminalSession::open_controlling_terminal(cursor_codes_of_environment())),
      streams_(session_ ? session_->fd() : -1) {
    if (session_) {
        session_for_signals_ = session_.get();
        presenter_ = std::make_unique<TerminalPresenter>(
            *session_, terminal::make_glyph_table(charset_of_environment_locale()),
            cursor_codes_of_environment());
        // Published only once fully built; a resize that comes earlier finds null and does
        // nothing.
        presenter_for_signals_ = presenter_.get();
        // A reader of redirected output that goes away must not end the program the
        // operating system's way, with the terminal still raw.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &broken_pipe_before_);
    }
}

HostTerminal::~HostTerminal() {
    if (session_) {
        session_->restore();
        ::sigaction(SIGPIPE, &broken_pipe_before_, nullptr);
    }
    // As the first member, signals_ would otherwise be destroyed last, after the session and
    // presenter its handlers point to.
    signals_.reset();
}

void HostTerminal::connect(console::Keyboard* keyboard) {
    std::lock_guard lock(keyboard_mutex_);
    keyboard_ = keyboard;
    // The null test comes first, so disconnecting leaves a remembered break in place. Several
    // early interrupts arrive as one break.
    if (keyboard_ != nullptr && std::exchange(break_before_feed_, false)) {
        keyboard_->signal_break();
    }
}

void HostTerminal::on_ending(int) {
    if (TerminalSession* session = session_for_signals_.load()) {
        session->restore();
    }
}

void HostTerminal::on_interrupt() {
    // Held during signal_break, so a feed that is ending waits in connect(nullptr) until the call
    // is done with the keyboard.
    std::lock_guard lock(keyboard_mutex_);
    if (keyboard_ != nullptr) {
        keyboard_->signal_break();
    } else {
        break_before_feed_ = true;
    }
}

void HostTerminal::on_resize() {
    if (TerminalPresenter* presenter = presenter_for_signals_.load()) {
        presenter->terminal_resized();
    }
}

void HostTerminal::on_suspend() {
    if (TerminalSession* session = session_for_signals_.load()) {
        session->suspend();
    }
}

void HostTerminal::on_resume() {
    // The session takes the terminal back before the presenter is told to repaint.
    if (TerminalSession* session = session_for_signals_.load()) {
        session->resume();
    }
    // The shell wrote over the screen while the program stood.
    on_resize();
}

}  // namespace host
