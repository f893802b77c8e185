#pragma once

#include <array>
#include <vector>

#include "console/key_event.h"
#include "terminal/alt_keypad_composer.h"
#include "terminal/terminal_key.h"

namespace terminal {

// Terminals that report only characters have no Scroll Lock, Num Lock or Print Screen
// key. These function keys, pressed with Ctrl, stand in for them: Ctrl+F12 is Ctrl+Break,
// Ctrl+F11 is Ctrl+NumLock, Ctrl+F10 is Ctrl+PrtSc. What they would give otherwise, the
// line editor only beeps at. The help text and the README name the same keys.
struct SpecialKeyStandIn {
    KeyName key;
    KeyName stands_for;
};
inline constexpr std::array<SpecialKeyStandIn, 3> kSpecialKeyStandIns{{
    {KeyName::f12, KeyName::scroll_lock},
    {KeyName::f11, KeyName::num_lock},
    {KeyName::f10, KeyName::print_screen},
}};

// Gives a terminal's key the codes of the PC keyboard. With several modifiers Alt goes
// before Ctrl and Ctrl before Shift, as on the PC; a combination without a PC code is
// still a key going down, but delivers nothing. Alt held with digits on the numeric
// keypad types the character of that code when Alt goes up.
class PcKeyMapper {
  public:
    void map(const TerminalKey& key, std::vector<console::KeyEvent>& out);

  private:
    void map_key(const TerminalKey& key, std::vector<console::KeyEvent>& out);

    AltKeypadComposer alt_keypad_;
    // A stand-in pressed with Ctrl stays the special key until it is released, so that its
    // repeats and its release are those of the special key even after Ctrl went up.
    std::array<bool, kSpecialKeyStandIns.size()> standing_in_{};
};

}  // namespace terminal
