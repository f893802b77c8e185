#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "terminal/console_keymap.h"
#include "terminal/terminal_key.h"

namespace terminal {

// The lock keys' states, which the keyboard LEDs show.
struct KeyboardLocks {
    bool scroll_lock = false;
    bool num_lock = false;
    bool caps_lock = false;
    friend bool operator==(const KeyboardLocks&, const KeyboardLocks&) = default;
};

// A change of console that the keymap binds to a key (Alt+F1 …, Alt+Left and Alt+Right).
struct ConsoleSwitch {
    enum class To : std::uint8_t { number, previous, next };
    To to = To::number;
    int number = 0;  // 1 … for To::number
    friend bool operator==(const ConsoleSwitch&, const ConsoleSwitch&) = default;
};

struct KeycodeInput {
    std::vector<TerminalKey> keys;
    std::optional<ConsoleSwitch> console_switch;
    bool locks_changed = false;
};

// Turns the key codes the Linux console reports in its keycode mode — each key going down
// and up, one byte (bit 7 set on the way up), or three for key codes from 128 — into the
// keys a terminal reports, through the console's own keymap: what the key types with the
// modifiers held and the locks on, dead keys with the next character. The modifiers and the
// locks are kept here, as the console would keep them; a key that goes down again without
// having gone up is its automatic repeat. The keys of the PC keyboard that type no
// character (function, editing, cursor and lock keys, the keypad) keep their PC meaning
// whatever the keymap binds them to, so that every key gives the PC codes the program
// knows; only switching consoles is taken from the keymap.
class KeycodeTranslator {
  public:
    KeycodeTranslator(ConsoleKeymap keymap, KeyboardLocks locks);

    KeycodeInput feed(std::span<const std::uint8_t> bytes);
    const KeyboardLocks& locks() const { return locks_; }
    // The console was left: what goes up meanwhile is never seen here, so every key and
    // modifier counts as up.
    void forget_held_keys();

  private:
    struct Held {
        bool shift = false;
        bool altgr = false;
        bool ctrl = false;
        bool alt = false;
    };

    void key(unsigned code, bool down, KeycodeInput& out);
    Held held() const;
    unsigned table_of() const;
    bool modifier_key(Keysym plain, console::KeyAction action, KeycodeInput& out);
    bool lock_key(unsigned code, Keysym plain, console::KeyAction action, KeycodeInput& out);
    bool keypad_key(unsigned code, console::KeyAction action, KeycodeInput& out);
    void character_key(unsigned code, console::KeyAction action, KeycodeInput& out);
    std::optional<char32_t> typed_by(unsigned table, unsigned code) const;
    char32_t base_of(unsigned code) const;
    void type(TerminalKey& key, char32_t c);
    console::Modifiers modifiers() const;

    ConsoleKeymap keymap_;
    KeyboardLocks locks_;
    std::bitset<keysym::key_codes> down_;
    std::array<std::uint8_t, 8> modifier_keys_down_{};  // per modifier bit
    char32_t accent_ = 0;                               // a dead key waiting for its character
    // The bytes of a key code from 128, as far as they came.
    std::array<std::uint8_t, 2> partial_{};
    std::size_t partial_length_ = 0;
};

}  // namespace terminal
