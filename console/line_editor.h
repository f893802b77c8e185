#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/editor_keys.h"
#include "console/entry_display.h"
#include "console/entry_line.h"

namespace console {

class Console;
class EditorKeySource;

// The line editor of one entry: takes keys until Enter and returns the whole entry line.
// Ctrl+C and Ctrl+Break end the program from here.
class LineEditor {
  public:
    // Up to this many typed characters that arrive while more keys wait go into the line
    // together, with one redraw.
    static constexpr std::size_t pending_group_limit = 16;

    // `echo` false: nothing is shown while editing (both standard streams redirected).
    LineEditor(Console& console, EditorKeySource& keys, bool echo);

    std::string run();

  private:
    PcKey next_key();
    void type_pending_group(PcKey first);
    void carry_out(EditorKey key);
    [[noreturn]] void interrupt();
    void redraw();
    void refuse();

    Console& console_;
    EditorKeySource& keys_;
    std::optional<EntryDisplay> display_;
    EntryLine line_;
    std::optional<PcKey> held_key_;  // the editing key that ended a pending-key group
};

}  // namespace console
