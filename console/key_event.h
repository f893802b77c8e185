#pragma once

#include <cstdint>
#include <optional>

namespace console {

// One entry of the keyboard buffer, as the PC keyboard services deliver it: a character
// code, or 0 (224 for the separate cursor block) followed by a PC key code.
struct PcKey {
    std::uint8_t character = 0;
    std::uint8_t code = 0;
    friend bool operator==(const PcKey&, const PcKey&) = default;
};

inline constexpr std::uint8_t extended_prefix = 0;
// The separate cursor block of enhanced keyboards reports its keys with these instead.
inline constexpr std::uint8_t cursor_block_prefix = 224;
inline constexpr std::uint8_t cursor_block_prefix_alternative = 240;

// An extended key delivers no character but a PC key code.
constexpr bool is_extended(PcKey key) {
    return key.character == extended_prefix ||
           ((key.character == cursor_block_prefix ||
             key.character == cursor_block_prefix_alternative) &&
            key.code != 0);
}

// The physical keys whose going down or up matters beside what they deliver: the special
// keys (with Ctrl) and the keys that neither end a halt nor reach the buffer.
enum class PhysicalKey : std::uint8_t {
    other,
    shift,
    ctrl,
    alt,
    caps_lock,
    num_lock,      // with Ctrl: halt
    scroll_lock,   // with Ctrl: Break
    pause,         // with Ctrl: Break on enhanced keyboards
    print_screen,  // with Ctrl: printer echo (also the keypad's asterisk)
    insert,
};

enum class KeyAction : std::uint8_t { press, repeat, release };

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// A key going down, repeating or going up, as the host's key decoder reports it.
struct KeyEvent {
    KeyAction action = KeyAction::press;
    PhysicalKey key = PhysicalKey::other;
    Modifiers modifiers;
    // What the event puts into the keyboard buffer: a press or repeat, and the release of
    // Alt that ends a code typed on the numeric keypad; nothing for modifier keys alone,
    // lock keys and other releases.
    std::optional<PcKey> delivers;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace console
