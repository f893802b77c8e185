#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "host/unique_fd.h"
#include "terminal/cursor_shape_codes.h"
#include "terminal/screen_renderer.h"

namespace host {

// The controlling terminal while the program runs: raw mode (no echo, no line editing, no
// Ctrl+C / Ctrl+Z / Ctrl+\ of the operating system, no flow control, reads that never wait,
// a break from the terminal as SIGINT)
// and autowrap off, set up on construction and given back exactly once, by restore() or
// the destructor, whichever comes first. Every byte for the terminal goes through write(),
// so a restore from the signal thread never lands in the middle of an update.
class TerminalSession {
  public:
    // The process's controlling terminal (/dev/tty), also when standard input and output are
    // redirected; nullptr when there is none (a pipeline, a service).
    static std::unique_ptr<TerminalSession> open_controlling_terminal(
        terminal::CursorShapeCodes cursor_codes = terminal::xterm_cursor_codes);

    // Takes over an open terminal device.
    explicit TerminalSession(
        UniqueFd terminal, terminal::CursorShapeCodes cursor_codes = terminal::xterm_cursor_codes);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    int fd() const { return terminal_.get(); }
    // The erase character of the line discipline before the program took over (127 or 8).
    std::uint8_t erase_character() const { return erase_character_; }
    // The window size the terminal reports now.
    terminal::TerminalSize size() const;

    // Writes all bytes while the terminal is set up; nothing once it has been restored.
    // Any thread.
    void write(std::string_view bytes);
    // Asks for the keyboard protocol's progressive enhancements; restore() pops them again.
    void push_keyboard_enhancements();

    // Gives the terminal back as it was: modes, autowrap, cursor shown in its normal shape,
    // colours, keyboard enhancements. Only the first call acts. Any thread.
    void restore();

    // The process is being stopped from outside: the terminal is given back as restore()
    // does, but only until resume(). Nothing is written in between. Any thread.
    void suspend();
    // The process goes on after a stop: the terminal is taken over again as at the start
    // (the shell has set its own modes meanwhile). Does nothing after restore(). Any thread.
    void resume();

  private:
    void take_over();  // output_ held
    void give_back();  // output_ held
    void write_all(std::string_view bytes);

    UniqueFd terminal_;
    terminal::CursorShapeCodes cursor_codes_;
    termios saved_{};
    std::uint8_t erase_character_ = 127;
    std::timed_mutex output_;
    bool restored_ = false;                  // guarded by output_
    bool suspended_ = false;                 // guarded by output_
    bool enhancements_pushed_ = false;       // guarded by output_: asked for by the watcher
    bool enhancements_on_terminal_ = false;  // guarded by output_: pushed and not yet popped
};

// The terminal modes of the run, made from the ones found at the start.
termios raw_mode_of(const termios& original);

}  // namespace host
