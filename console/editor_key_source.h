#pragma once

#include "console/key_event.h"
#include "console/screen.h"

namespace console {

class Console;
class StandardStreams;

// Where the line editor's keys come from.
class EditorKeySource {
  public:
    virtual ~EditorKeySource() = default;
    // The next key, waiting for it with the cursor shown in `shape` while it waits.
    virtual PcKey wait_for_key(CursorShape shape) = 0;
    // Whether a further key is there already, so that wait_for_key returns at once.
    virtual bool key_waiting() = 0;
};

// The keyboard buffer. While no key is waiting the break check runs over and over, so
// Ctrl+Break ends the program from the middle of an entry. An ending leaves the cursor
// to the common ending, so nothing here hides it on the way out.
class KeyboardKeySource final : public EditorKeySource {
  public:
    explicit KeyboardKeySource(Console& console) : console_(console) {}
    PcKey wait_for_key(CursorShape shape) override;
    bool key_waiting() override;

  private:
    void hide_cursor();

    Console& console_;
    bool cursor_shown_ = false;
};

// Redirected standard input, one byte per key: a line feed is skipped, and the end of
// the input is the run-time error "Input past end of file".
class RedirectedKeySource final : public EditorKeySource {
  public:
    RedirectedKeySource(Console& console, StandardStreams& streams)
        : console_(console), streams_(streams) {}
    PcKey wait_for_key(CursorShape shape) override;
    bool key_waiting() override { return false; }

  private:
    Console& console_;
    StandardStreams& streams_;
};

}  // namespace console
