#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/process/event_wait.h"
#include "host/process/output_waiter.h"
#include "host/process/unique_fd.h"
#include "host/process/writer.h"
#include "host/terminal/terminal_restore.h"
#include "terminal/cursor_shape_codes.h"
#include "terminal/escape_codes.h"
#include "terminal/screen_renderer.h"

namespace host {

class SignalBridge;
class VtKeyboard;

// The controlling terminal while the program runs: raw mode (no echo, no line editing, no
// Ctrl+C / Ctrl+Z / Ctrl+\ of the operating system, no flow control, a break from the
// terminal as SIGINT), reads and writes that never block, SIGIO when input arrives, and
// autowrap off — set up on construction and given back exactly once, by restore() or the
// destructor, whichever comes first; also, through the crash restore, when the process
// dies of a fault.
//
// Started in a background job, it first waits for the foreground, as full-screen programs
// do. A write to a terminal that does not read waits only until an ending signal comes,
// and the restore waits for such a terminal only briefly: an ending never hangs on it.
class TerminalSession {
  public:
    // The process's controlling terminal (/dev/tty), also when standard input and output are
    // redirected; nullptr when there is none (a pipeline, a service).
    static std::unique_ptr<TerminalSession> open_controlling_terminal(
        terminal::CursorShapeCodes cursor_codes, SignalBridge* signals);

    // Takes over an open terminal device. `signals`, when given, can end a wait for the
    // foreground or for a terminal that does not read.
    explicit TerminalSession(UniqueFd terminal,
                             terminal::CursorShapeCodes cursor_codes = terminal::xterm_cursor_codes,
                             SignalBridge* signals = nullptr);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    int fd() const { return terminal_.get(); }
    // The erase character of the line discipline before the program took over (127 or 8).
    std::uint8_t erase_character() const { return erase_character_; }
    // The window size the terminal reports now.
    terminal::TerminalSize size() const;

    // Writes all bytes while the terminal is set up; nothing once it has been restored or
    // while it is suspended.
    void write(std::string_view bytes);
    // On a virtual console the program owns: its keyboard, in keycode mode; else nullptr.
    VtKeyboard* vt_keyboard() { return vt_keyboard_.get(); }

    // What was typed before the program took the terminal, as each take-over (the start,
    // and going on after a stop) finds it; the terminal input takes it as typed.
    struct TypedAhead {
        // Read by a virtual console's keyboard before it went into keycode mode.
        std::string characters;
        // Still waiting on the terminal: the next bytes read.
        std::size_t waiting_bytes = 0;
        // The line discipline turned an Enter into a line feed when these were typed.
        bool enter_was_line_feed = false;
    };
    // What the last take-over found, once; nothing when it has been taken.
    std::optional<TypedAhead> take_typed_ahead() { return std::exchange(typed_ahead_, {}); }
    bool typed_ahead_waiting() const {
        return typed_ahead_.has_value() && !typed_ahead_->characters.empty();
    }

    // Asks for the keyboard protocol's progressive enhancements; restore() pops them again.
    void push_keyboard_enhancements();

    // Gives the terminal back as it was: modes, autowrap, cursor shown in its normal shape,
    // colours, keyboard enhancements; then `prompt_position` puts the cursor where the
    // shell's prompt goes (in the terminal's own colours), by default the start of the line
    // below it. `before_modes`, when given, runs after those bytes and before the modes go
    // back: the last chance to read what the terminal still sends to the program. Only the
    // first call acts.
    void restore(std::string_view prompt_position = terminal::escape_codes::next_line,
                 const std::function<void()>& before_modes = {});

    // The process is being stopped from outside: the terminal is given back as restore()
    // does, but only until resume(). Nothing is written in between.
    void suspend();
    // The process goes on after a stop: the terminal is taken over again as at the start
    // (the shell has set its own modes meanwhile). Does nothing after restore().
    void resume();

  private:
    void wait_for_foreground();
    void take_over();
    void give_back(std::string_view prompt_position, const std::function<void()>& before_modes);
    // On a virtual console: its keyboard in keycode mode, from the second time on again;
    // what was typed before it comes with the typed-ahead.
    void take_keyboard(std::string& typed_ahead);
    void arm_crash_restore() const;
    // Writes through `writer`, giving way as it says: the updates wait for a terminal that
    // takes nothing while no ending signal is noted, the restore only within its bound.
    // Once a write was given up, the terminal gets no more. false when the bytes could not
    // all be written.
    bool write_all(std::string_view bytes, Writer& writer, GiveWay give_way);
    bool write_all(std::string_view bytes) {
        return write_all(bytes, updates_, GiveWay::to_ending_signals);
    }
    void set_modes(const termios& modes);

    UniqueFd terminal_;
    SignalBridge* signals_;
    EventWait wait_;
    Writer updates_;
    TerminalRestore restore_;
    termios saved_{};
    int saved_flags_ = 0;
    std::uint8_t erase_character_ = 127;
    bool restored_ = false;
    bool suspended_ = false;
    bool stalled_ = false;              // a write was given up: the terminal does not read
    bool enhancements_wanted_ = false;  // asked for after the terminal answered
    std::unique_ptr<VtKeyboard> vt_keyboard_;
    bool keyboard_looked_at_ = false;  // keycode mode is tried once, at the start
    std::optional<TypedAhead> typed_ahead_;
};

// The terminal modes of the run, made from the ones found at the start.
termios raw_mode_of(const termios& original);

}  // namespace host
