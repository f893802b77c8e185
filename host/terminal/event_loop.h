#pragma once

#include <optional>

#include "console/host_interfaces.h"
#include "console/keyboard.h"
#include "host/process/event_wait.h"
#include "host/process/frame_timer.h"

namespace host {

class SignalBridge;
class TerminalInput;
class TerminalPresenter;
class TerminalSession;

// The one wait of the program, and its clock. A wait is one poll over the signal pipe and
// the terminal, with the nearest deadline as its timeout: the caller's (the end of a
// pause), or that of an unfinished key sequence. What arrives is carried out on the way:
// keys go to the keyboard, SIGINT is Ctrl+Break, a resize or a stop from outside is dealt
// with at once, an ending signal or a terminal that hung up ends the program (ProgramEnd
// with 128 + the signal). A key is one wake-up and one read: the wait reads the terminal
// once it polls readable, and what the wake-up brought is not collected a second time.
// While the flow is busy, SIGIO and the frame timer bring it here through the break
// check's collect. The wait itself is the one EventWait, which the outputs wait on as well.
class EventLoop final : public console::EventSource {
  public:
    // Without a terminal, session, presenter and input are nullptr.
    EventLoop(SignalBridge& signals, TerminalSession* session, TerminalPresenter* presenter,
              TerminalInput* input);

    console::Instant now() const override;
    void wait(console::Keyboard& keyboard, std::optional<console::Instant> deadline) override;
    console::Collected collect(console::Keyboard& keyboard) override;

    // The wait itself, for what waits outside the flow's waits: the outputs, redirected
    // standard input.
    EventWait& event_wait() { return wait_; }

    // At the end, before the terminal modes go back: the answer to the start-up query that
    // has not come yet is awaited until its deadline (an ending signal cuts it short) and
    // taken off the terminal, so that the shell never reads it.
    void swallow_awaited_replies();
    // At the end, before the keyboard enhancements go off: the keys the terminal reported
    // going down are awaited coming up, for a short while (an ending signal cuts it short),
    // and their releases taken off the terminal, so that no key event reaches the shell.
    void swallow_key_releases();

  private:
    // While the window shows the notice instead of the screen, the program stands here:
    // nothing it did could be seen. Keys are discarded, each with a beep, so that none acts
    // unseen once the window is large enough again; Ctrl+NumLock and Ctrl+PrtSc keep their
    // effect, and Ctrl+C, Ctrl+Break and SIGINT end the program at once (its break prompt
    // could not be seen either). True when it stood.
    bool stand_while_unseen(console::Keyboard& keyboard);
    // What has arrived: the signals carried out, then the terminal read when `read` (it
    // polled readable, or SIGIO said it has input); a held sequence is taken once its time
    // is over.
    void take_in(console::Keyboard& keyboard, bool read);
    void carry_out_signals(console::Keyboard& keyboard);
    void read_terminal(console::Keyboard& keyboard, bool read);
    // On a virtual console: a repaint when the operator came back to it, or when something
    // else wrote over the screen (the kernel's messages, say).
    void repair_console_screen();
    [[noreturn]] static void end_by_signal(int signal);

    SignalBridge& signals_;
    TerminalSession* session_;
    TerminalPresenter* presenter_;
    TerminalInput* input_;
    EventWait wait_;
    FrameTimer frame_timer_;
};

}  // namespace host
