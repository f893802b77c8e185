#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "host/process/event_wait.h"
#include "host/process/output_waiter.h"
#include "host/process/unique_fd.h"
#include "host/process/writer.h"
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
    // What was typed before the keyboard went into keycode mode, as the characters it typed.
    std::string take_typed_ahead() { return std::exchange(typed_ahead_, {}); }

    // Asks for the keyboard protocol's progressive enhancements; restore() pops them again.
    void push_keyboard_enhancements();

    // Bytes that were waiting when the program took the terminal were typed while the line
    // discipline still turned an Enter into a line feed: the next bytes read are given
    // their Enter back here, as far as they are those bytes.
    void give_typed_ahead_enter_back(std::span<std::uint8_t> read);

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
    // On a virtual console: its keyboard in keycode mode, from the second time on again.
    void take_keyboard();
    // The bytes that undo the program's look, also for the crash restore; the cursor then
    // goes on to where the shell's prompt goes.
    std::string restore_bytes(
        std::string_view prompt_position = terminal::escape_codes::next_line) const;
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
    terminal::CursorShapeCodes cursor_codes_;
    SignalBridge* signals_;
    EventWait wait_;
    Writer updates_;
    termios saved_{};
    int saved_flags_ = 0;
    std::uint8_t erase_character_ = 127;
    bool restored_ = false;
    bool suspended_ = false;
    bool stalled_ = false;                   // a write was given up: the terminal does not read
    bool enhancements_pushed_ = false;       // asked for after the terminal answered
    bool enhancements_on_terminal_ = false;  // pushed and not yet popped
    std::unique_ptr<VtKeyboard> vt_keyboard_;
    std::string typed_ahead_;
    bool keyboard_looked_at_ = false;  // keycode mode is tried once, at the start
    // A synchronized update may stand open on the terminal: one was cut short.
    bool update_open_ = false;
    // Waiting bytes from before the take-over, not yet read; and whether the line discipline
    // turned an Enter into a line feed then.
    std::size_t typed_ahead_bytes_ = 0;
    bool enter_was_line_feed_ = false;
};

// The terminal modes of the run, made from the ones found at the start.
termios raw_mode_of(const termios& original);

}  // namespace host
