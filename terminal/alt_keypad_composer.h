#pragma once

#include <cstdint>
#include <optional>

#include "console/key_event.h"

namespace terminal {

// A character typed by its code, as on the PC: Alt held down, the code's decimal digits on
// the numeric keypad, Alt let go. Letting go of Alt types the character with the code
// modulo 256; no digit, or the code 0, types nothing. A key other than a keypad digit, a
// modifier or a lock key going down while Alt is held drops the digits typed so far.
//
// It sees only key presses and releases, so a terminal that reports every key going down
// and up and the keyboard of the Linux text console in keycode mode share it.
class AltKeypadComposer {
  public:
    enum class Key : std::uint8_t {
        alt,           // either Alt key
        keypad_digit,  // a digit key of the numeric keypad, whatever Num Lock says
        modifier,      // Shift, Ctrl and the lock keys: they leave the code as it is
        other,
    };
    struct Event {
        Key key = Key::other;
        console::KeyAction action = console::KeyAction::press;
        std::uint8_t digit = 0;  // 0 … 9, for a keypad digit
    };
    struct Outcome {
        // A keypad digit that went into the code: it types nothing of its own.
        bool taken = false;
        // Alt let go after a code: the character that it types.
        std::optional<std::uint8_t> code;
    };

    Outcome take(const Event& event);

  private:
    void drop_code();

    bool alt_held_ = false;
    bool has_digits_ = false;
    std::uint8_t code_ = 0;  // the digits so far, modulo 256
};

}  // namespace terminal
