#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/key_event.h"
#include "terminal/escape_sequence.h"
#include "terminal/pc_key_map.h"
#include "terminal/terminal_key.h"
#include "terminal/utf8_decoder.h"

namespace terminal {

struct DecoderSettings {
    // The terminal's erase character: Backspace. Byte 8 (Ctrl+H) is Backspace anyway; 127,
    // when it is not the erase character, is Ctrl+Backspace.
    std::uint8_t erase_character = 0x7F;
    // ESC followed by a key that begins no sequence is the Escape key and then that key,
    // not the key with Alt: for tmux and screen, which hold an ESC back for a while in case
    // a sequence follows and then send it together with the key typed meanwhile. Alt with
    // such a key has no use in the program.
    bool escape_before_key_is_escape = false;
};

struct DecodedInput {
    std::vector<console::KeyEvent> keys;
    std::optional<unsigned> kitty_flags_reply;  // the answer CSI ? flags u to the query CSI ? u
    bool other_reply = false;  // another answer of the terminal, e.g. its device attributes
};

// Turns the bytes read from the terminal into PC key events. It does no input or output
// itself; a sequence split over several reads decodes as if it came in one.
class KeyDecoder {
  public:
    explicit KeyDecoder(DecoderSettings settings = {});

    DecodedInput feed(std::span<const std::uint8_t> bytes);
    // An incomplete sequence (a lone ESC, say) is held for the next bytes.
    bool waiting_for_more() const { return state_ != State::ground; }
    // When no more bytes came for a short while: a held ESC is the Escape key, ESC [ and
    // ESC O are Alt+[ and Alt+O (Escape, then [ or O, where an Escape before a key is
    // Escape), anything else unfinished is dropped.
    DecodedInput flush();

    // Whether a key that a key sequence reported going down has not been reported going up
    // yet. Only a terminal that reports releases (the keyboard protocol's event types)
    // ever reports it up; keys before the protocol was on are forgotten.
    bool keys_down() const { return !keys_down_.empty(); }
    void forget_keys_down() { keys_down_.clear(); }

  private:
    enum class State : std::uint8_t {
        ground,
        escape,                 // after ESC
        escape_escape,          // after ESC ESC
        sequence,               // inside CSI … or SS3 …
        linux_function_key,     // after CSI [, which the Linux console puts before F1 … F5
        utf8,                   // inside a character of several bytes
        mouse_report,           // the three bytes after CSI M (an old-style mouse report)
        control_string,         // inside OSC, DCS, APC, PM or SOS …, up to ST or BEL
        control_string_escape,  // after ESC inside a control string: ST if \ follows
    };

    void take(std::uint8_t byte, DecodedInput& out);
    void take_in_ground(std::uint8_t byte, bool alt, DecodedInput& out);
    void take_in_sequence(std::uint8_t byte, DecodedInput& out);
    void take_linux_function_key(std::uint8_t byte, DecodedInput& out);
    void take_utf8(std::uint8_t byte, DecodedInput& out);
    void take_in_control_string(std::uint8_t byte, DecodedInput& out);
    void take_control_string_escape(std::uint8_t byte, DecodedInput& out);
    // ESC [ begins a CSI sequence, ESC O an SS3 sequence; false for any other byte.
    bool start_sequence(std::uint8_t byte_after_escape, bool alt);
    void finish_sequence(std::uint8_t final_byte, DecodedInput& out);
    TerminalKey control_key(std::uint8_t byte) const;
    void deliver(const TerminalKey& key, DecodedInput& out);
    // A key going down or up, by the sequence that reported it.
    void note_key_down_or_up(console::KeyAction action);

    // A key as its sequences name it: the final byte, and the key's number where the final
    // byte is shared ('u' and '~').
    struct SequenceKey {
        char final_byte = 0;
        std::uint32_t number = 0;
        friend bool operator==(const SequenceKey&, const SequenceKey&) = default;
    };

    DecoderSettings settings_;
    State state_ = State::ground;
    EscapeSequence sequence_;
    Utf8Decoder utf8_;
    bool utf8_alt_ = false;  // the character being decoded came after ESC
    int mouse_bytes_left_ = 0;
    std::uint8_t string_introducer_ = 0;  // the byte after ESC that opened the control string
    bool string_empty_ = true;            // nothing came after it yet: maybe Alt with that key
    PcKeyMapper mapper_;
    std::vector<SequenceKey> keys_down_;
};

}  // namespace terminal
