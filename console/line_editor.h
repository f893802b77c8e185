#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/editor_keys.h"
#include "console/entry_display.h"
#include "console/entry_line.h"
#include "console/host_interfaces.h"
#include "console/screen.h"

namespace console {

class Console;

// The line editor of one entry: takes keys until Enter and returns the whole entry line.
// Ctrl+C and Ctrl+Break end the program from here. Its keys come from the keyboard buffer,
// or from redirected standard input one byte per key.
class LineEditor {
  public:
    // Up to this many typed characters that arrive while more keys wait go into the line
    // together, with one redraw.
    static constexpr std::size_t pending_group_limit = 16;

    explicit LineEditor(Console& console);

    std::string run();

  private:
    PcKey next_key();
    // The next key, waiting for it with the cursor shown in `shape` while it waits.
    PcKey wait_for_key(CursorShape shape);
    PcKey wait_for_keyboard_key(CursorShape shape);
    PcKey wait_for_redirected_key();
    // Whether a further key is there already, so that wait_for_key returns at once.
    bool key_waiting();
    void type_pending_group(PcKey first);
    void carry_out(EditorKey key);
    [[noreturn]] void interrupt();
    void redraw();
    void refuse();

    Console& console_;
    StandardStreams* redirected_input_;  // nullptr: the keys come from the keyboard
    std::optional<EntryDisplay> display_;
    EntryLine line_;
    std::optional<PcKey> held_key_;  // the editing key that ended a pending-key group
};

}  // namespace console
