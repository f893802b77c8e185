#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "console/host_interfaces.h"
#include "console/keyboard.h"
#include "terminal/key_decoder.h"

namespace host {

class TerminalSession;

// What the terminal sends, read without waiting and decoded into key events for the
// keyboard. At the start it asks whether the terminal has the keyboard protocol's
// progressive enhancements, and switches them on when the answer comes before the answer
// to the device-attributes query that follows it; it never waits for either.
class TerminalInput {
  public:
    // A sequence left unfinished this long is taken as it stands (a lone ESC is Escape).
    static constexpr std::chrono::milliseconds unfinished_sequence_wait{25};

    explicit TerminalInput(TerminalSession& session);

    struct Read {
        std::size_t bytes = 0;  // how many bytes came
        bool failed = false;    // the terminal cannot be read any more
    };
    // Reads everything there is and delivers it. With the modes of the run a read returns
    // at once also when nothing is there, so a terminal that polls readable and gives no
    // byte has hung up.
    Read read_available(console::Keyboard& keyboard, console::Instant now);
    // When a held, unfinished sequence is to be taken as it stands; nullopt when none is.
    std::optional<console::Instant> unfinished_deadline() const;
    // Takes a held sequence as it stands once its wait is over.
    void finish_if_due(console::Keyboard& keyboard, console::Instant now);

  private:
    enum class KeyboardProtocol : std::uint8_t { asked, enhanced, plain };

    void take(const terminal::DecodedInput& input, console::Keyboard& keyboard);
    // Key codes of a virtual console's keyboard in keycode mode.
    void take_key_codes(std::span<const std::uint8_t> bytes, console::Keyboard& keyboard);

    TerminalSession& session_;
    terminal::KeyDecoder decoder_;
    terminal::PcKeyMapper key_codes_mapper_;
    KeyboardProtocol protocol_ = KeyboardProtocol::asked;
    console::Instant last_bytes_{0};
};

}  // namespace host
