#pragma once

#include <memory>

#include "console/host_interfaces.h"
#include "console/keyboard.h"
#include "host/process/signal_bridge.h"
#include "host/process/standard_streams.h"
#include "host/terminal/crash_restore.h"
#include "host/terminal/event_loop.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_presenter.h"
#include "host/terminal/terminal_session.h"

namespace host {

// Everything between the console and the operating system: the signals, the controlling
// terminal in raw mode with its presenter and its input, the event loop and the standard
// streams. Without a controlling terminal there is no presenter and no terminal input;
// keys then come from standard input.
//
// In main:
//     host::HostTerminal host;
//     console::Console console({.presenter = host.presenter(), ..., .events = host.events()});
//     const auto connection = host.connect(console.keyboard());
//     return console.run(flow);
// The connection ends before the console (and its keyboard), the host after both; the
// host's end gives the terminal back, exactly once, whatever ended the program. A stop from
// outside (SIGTSTP) gives the terminal back while the process stands; going on (SIGCONT)
// takes it again and repaints.
class HostTerminal {
  public:
    HostTerminal();
    ~HostTerminal();
    HostTerminal(const HostTerminal&) = delete;
    HostTerminal& operator=(const HostTerminal&) = delete;

    // nullptr without a controlling terminal.
    TerminalPresenter* presenter() { return presenter_.get(); }
    console::StandardStreams* streams() { return &streams_; }
    console::EventSource* events() { return &loop_; }
    // The wait of the printer and the trace when they take nothing for now.
    OutputWaiter& output_waiter() { return loop_.event_wait(); }
    bool has_terminal() const { return session_ != nullptr; }
    // Gives the terminal back now, before the last waits of the run (the trace's last
    // lines), which the signals can still end; the host's end does it otherwise. The
    // answers to the program's own queries that have not come yet are awaited, briefly, and
    // swallowed first. The shell's prompt goes below the program's last text, and what
    // stands below that is erased.
    void give_back();

    // While it lives, the signal handlers set their bits in the keyboard's request word.
    class Connection {
      public:
        Connection(SignalBridge& signals, console::Keyboard& keyboard);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

      private:
        SignalBridge& signals_;
    };
    [[nodiscard]] Connection connect(console::Keyboard& keyboard) {
        return Connection(signals_, keyboard);
    }

  private:
    // In this order: the handlers are there before the terminal is taken, and the
    // terminal is given back before they go.
    CrashRestore crash_restore_;
    SignalBridge signals_;
    std::unique_ptr<TerminalSession> session_;
    std::unique_ptr<TerminalPresenter> presenter_;
    std::unique_ptr<TerminalInput> input_;
    EventLoop loop_;
    StandardStreams streams_;
};

}  // namespace host
