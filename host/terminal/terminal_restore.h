#pragma once

#include <string>
#include <string_view>

#include "terminal/cursor_shape_codes.h"

namespace host {

// What the program has changed of the terminal beyond its modes, and so must undo when it
// gives the terminal back: the keyboard enhancements it pushed, a synchronized update that
// stands open because a write was cut short, its colours, autowrap off, the cursor's shape
// and visibility. The bytes that undo it are the same for the ordinary restore and the crash
// restore.
class TerminalRestore {
  public:
    explicit TerminalRestore(terminal::CursorShapeCodes cursor_codes)
        : cursor_codes_(cursor_codes) {}

    // The keyboard enhancements are on the terminal now (pushed) or off again.
    void enhancements_pushed() { enhancements_on_terminal_ = true; }
    bool enhancements_on_terminal() const { return enhancements_on_terminal_; }

    // Bytes of an update went to the terminal: all of them, or only some (the write was cut
    // short). True when that opened or closed a synchronized update, so that what the crash
    // restore holds has changed.
    bool written(std::string_view bytes, bool all_written);

    // The bytes that undo the program's look; the cursor then goes on to `prompt_position`,
    // where the shell's prompt goes.
    std::string bytes(std::string_view prompt_position) const;
    // Those bytes have gone to the terminal: nothing of the look stands any more.
    void given_back();

  private:
    terminal::CursorShapeCodes cursor_codes_;
    bool enhancements_on_terminal_ = false;  // pushed and not yet popped
    bool update_open_ = false;  // a synchronized update may stand open: one was cut short
};

}  // namespace host
