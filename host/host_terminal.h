#pragma once

#include <signal.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "console/host_ports.h"
#include "console/keyboard.h"
#include "host/clock_threads.h"
#include "host/signal_guard.h"
#include "host/standard_streams.h"
#include "host/terminal_presenter.h"
#include "host/terminal_session.h"
#include "host/terminal_watcher.h"

namespace host {

class HostTerminal;

// The keyboard fed from the host while it lives: the terminal watcher, the clock tick, the
// frame timer and SIGINT. Ends (threads stopped, joined) before the keyboard does.
class KeyboardFeed {
  public:
    KeyboardFeed(HostTerminal& host, console::Keyboard& keyboard);
    ~KeyboardFeed();
    KeyboardFeed(const KeyboardFeed&) = delete;
    KeyboardFeed& operator=(const KeyboardFeed&) = delete;

  private:
    HostTerminal& host_;
    std::unique_ptr<TerminalWatcher> watcher_;  // none without a terminal
    ClockThreads clock_;
    console::Keyboard& keyboard_;
};

// Everything between the console and the operating system's terminal: the controlling
// terminal in raw mode, the presenter, the standard streams, the signals, and (through a
// KeyboardFeed) the watcher and the clock. Without a controlling terminal there is no
// presenter and no watcher; keys then come from standard input.
//
// Lifetime, in main:
//     host::HostTerminal host;  // first, before any other thread starts
//     console::Console console({host.presenter(), host.streams(), ...});
//     host::KeyboardFeed feed(host, console.keyboard());
//     return console.run(flow);
// The feed ends before the console (and its keyboard), the host after both; the host's
// destructor gives the terminal back, exactly once, as do SIGTERM, SIGHUP and SIGQUIT
// (which then end the process with 128 + signal). A stop from outside (SIGTSTP) gives the
// terminal back while the process stands; going on (SIGCONT) takes it again and repaints.
class HostTerminal {
  public:
    HostTerminal();
    ~HostTerminal();
    HostTerminal(const HostTerminal&) = delete;
    HostTerminal& operator=(const HostTerminal&) = delete;

    // nullptr without a controlling terminal.
    console::Presenter* presenter() { return presenter_.get(); }
    TerminalPresenter* terminal_presenter() { return presenter_.get(); }
    console::StandardStreams* streams() { return &streams_; }
    bool has_terminal() const { return session_ != nullptr; }

  private:
    friend class KeyboardFeed;

    void on_ending(int signal);
    void on_interrupt();
    void on_resize();
    void on_suspend();
    void on_resume();
    void connect(console::Keyboard* keyboard);

    // First: the signals are taken before the terminal is, and given up after it.
    std::unique_ptr<SignalGuard> signals_;
    std::unique_ptr<TerminalSession> session_;
    std::unique_ptr<TerminalPresenter> presenter_;
    StandardStreams streams_;
    struct sigaction broken_pipe_before_ {};
    // What the signal thread may reach; set once the objects exist.
    std::atomic<TerminalSession*> session_for_signals_ = nullptr;
    std::atomic<TerminalPresenter*> presenter_for_signals_ = nullptr;
    std::mutex keyboard_mutex_;
    console::Keyboard* keyboard_ = nullptr;  // guarded by keyboard_mutex_
    bool break_before_feed_ = false;         // guarded by keyboard_mutex_
};

}  // namespace host
