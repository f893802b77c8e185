#pragma once

#include <signal.h>

#include <array>
#include <cstdint>
#include <optional>

#include "console/keyboard.h"
#include "host/process/unique_fd.h"

namespace host {

// The host's own bits in the keyboard's request word (console::request::host): the break
// check hands them to the event loop's collect, which takes them.
namespace request {
inline constexpr std::uint32_t attention = 1U << 8;  // a signal for the host: collect it
inline constexpr std::uint32_t frame_due = 1U << 9;  // the frame timer: show the screen
static_assert(((attention | frame_due) & ~console::request::host) == 0);
}  // namespace request

// The signals the program takes from the operating system. Their handlers only note the
// signal, set a bit of the keyboard's request word and wake the event loop through a pipe
// (all async-signal-safe; SIGIO wakes no pipe, since the waits for input watch the terminal
// itself); what a signal means is carried out on the program's thread:
//   SIGINT                    Ctrl+Break
//   SIGWINCH                  the window changed size: repaint
//   SIGTSTP, SIGCONT          a stop from outside, and going on
//   SIGTERM, SIGHUP, SIGQUIT  end the program, the terminal given back, exit 128 + N
//   SIGIO                     the terminal has input while the flow is busy
//   SIGALRM                   the frame timer: show the screen while the flow is busy
// SIGPIPE is ignored: a reader that goes away is a failed write, not the end of the program.
// One bridge at a time; its end gives every signal its former handling back.
class SignalBridge {
  public:
    SignalBridge();
    ~SignalBridge();
    SignalBridge(const SignalBridge&) = delete;
    SignalBridge& operator=(const SignalBridge&) = delete;

    // From now on the handlers set their bits in this word (nullptr: in none). What is
    // already noted is announced in it at once.
    void connect(console::Keyboard::RequestWord* word);
    // The break check should collect: set request::attention in the connected word.
    void ask_for_attention();
    // The break check should show the screen, as the frame timer asks: request::frame_due.
    void ask_for_frame();

    // Takes a noted signal: true when it was noted since it was last taken.
    bool take(int signal);
    // Whether this signal is noted and not yet taken; it stays noted.
    bool noted(int signal) const;
    // Whether any signal is noted and not yet taken.
    bool anything_noted() const;
    // SIGTERM, SIGHUP or SIGQUIT, when one was noted; it stays noted.
    std::optional<int> ending_signal() const;
    // Readable while a noted signal may wait (not SIGIO); drain() empties it. The notes
    // themselves are the truth: a waiter looks at them after every wake-up.
    int wake_fd() const { return wake_read_.get(); }
    void drain();

  private:
    static constexpr std::array<int, 9> bridged = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT, SIGTERM,
                                                   SIGHUP, SIGQUIT,  SIGIO,   SIGALRM};
    UniqueFd wake_read_;
    UniqueFd wake_write_;
    std::array<struct sigaction, bridged.size()> former_{};
    struct sigaction former_broken_pipe_ {};
};

}  // namespace host
