/*
 * Follows the Alt key and the keypad digits through their presses and releases and builds a
 * character code from them. The code grows only while Alt is held and is handed out once, when Alt
 * is let go.
 */
#include "terminal/alt_keypad_composer.h"

namespace terminal {

namespace {

constexpr unsigned decimal_base = 10;
constexpr unsigned code_range = 256;

}  // namespace

AltKeypadComposer::Outcome AltKeypadComposer::take(const Event& event) {
    const bool goes_down = event.action != console::KeyAction::release;
    switch (event.key) {
        case Key::alt:
            if (goes_down) {
                // A repeat of a held Alt keeps the digits.
                if (!alt_held_) {
                    alt_held_ = true;
                    drop_code();
                }
                return {};
            } else {
                // Digits that come to 256 leave the code at 0 and type nothing, just like no
                // digits.
                const bool typed = alt_held_ && has_digits_ && code_ != 0;
                const std::uint8_t code = code_;
                alt_held_ = false;
                drop_code();
                return typed ? Outcome{false, code} : Outcome{};
            }
        case Key::keypad_digit:
            if (!alt_held_) {
                return {};
            }
            // Reduced at each step to fit the byte: 3, 2, 1 gives 3, 32, then 321 modulo 256 = 65.
            if (goes_down) {
                // Every press and repeat adds its digit, as the PC's keyboard services do.
                code_ = static_cast<std::uint8_t>(
                    (code_ * decimal_base + event.digit % decimal_base) % code_range);
                has_digits_ = true;
            }
            return {true, std::nullopt};
        case Key::modifier:
            return {};
        case Key::other:
            if (goes_down) {
                // Alt still counts as held, so digits typed after this key start a new code.
                drop_code();
            }
            return {};
    }
    return {};
}

void AltKeypadComposer::drop_code() {
    has_digits_ = false;
    code_ = 0;
}

}  // namespace terminal
