#pragma once

#include <chrono>
#include <thread>

#include "console/keyboard.h"
#include "host/unique_fd.h"
#include "terminal/key_decoder.h"

namespace host {

class TerminalSession;

// Reads the controlling terminal on a thread of its own, decodes the bytes into key events
// and hands each to the keyboard service as it happens. At the start it asks whether the
// terminal has the keyboard protocol's progressive enhancements, and switches them on when
// the answer comes before the answer to the device-attributes query that follows it; it
// never waits for either.
class TerminalWatcher {
  public:
    // A sequence left unfinished this long is taken as it stands (a lone ESC is Escape).
    static constexpr std::chrono::milliseconds unfinished_sequence_wait{25};

    TerminalWatcher(TerminalSession& session, console::Keyboard& keyboard);
    ~TerminalWatcher();
    TerminalWatcher(const TerminalWatcher&) = delete;
    TerminalWatcher& operator=(const TerminalWatcher&) = delete;

  private:
    enum class KeyboardProtocol : std::uint8_t { asked, enhanced, plain };

    void run(const std::stop_token& stop);
    void take(const terminal::DecodedInput& input);

    TerminalSession& session_;
    console::Keyboard& keyboard_;
    terminal::KeyDecoder decoder_;
    KeyboardProtocol protocol_ = KeyboardProtocol::asked;
    UniqueFd stop_event_;
    std::jthread thread_;
};

}  // namespace host
