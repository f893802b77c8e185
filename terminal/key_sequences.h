#pragma once

#include <cstdint>
#include <optional>

#include "terminal/escape_sequence.h"
#include "terminal/terminal_key.h"

namespace terminal {

// What a complete control sequence from the terminal means.
struct SequenceMeaning {
    enum class Kind : std::uint8_t {
        nothing,      // unknown or malformed: dropped
        key,          // a key event
        kitty_flags,  // the answer to the query for the keyboard enhancement flags
        reply,        // another answer of the terminal (device attributes, cursor position)
    };
    Kind kind = Kind::nothing;
    TerminalKey key;
    std::uint32_t kitty_flags = 0;
};

SequenceMeaning decode_sequence(const EscapeSequence& sequence);

// CSI … u: a key in the terminal keyboard protocol that reports every key unambiguously.
std::optional<TerminalKey> decode_kitty_key(const EscapeSequence& sequence);

// Sets the modifiers and the event type given in that field (the modifier parameter with
// the event type as its subfield); false for an event type that does not exist.
bool apply_modifier_field(const EscapeSequence& sequence, std::size_t field, TerminalKey& key);

}  // namespace terminal
