/*
 * Builds key events as plain values with no keyboard state behind them, so a press obliges no
 * release and a Ctrl combination sends no event for Ctrl itself. Keys that deliver something carry
 * a PcKey, character first and code second; press_alone and release carry none.
 */
#include "support/key_events.h"
#include "console/pc_key_codes.h"

namespace pc_key = console::pc_key;

namespace support {

using console::KeyAction;
using console::KeyEvent;
using console::PcKey;
using console::PhysicalKey;

namespace {

constexpr std::uint8_t code_ctrl_print_screen = 114;

}  // namespace

KeyEvent press_character(std::uint8_t character) {
    return KeyEvent{KeyAction::press, PhysicalKey::other, {}, PcKey{character, 0}};
}

KeyEvent press_enter() {
    return press_character(pc_key::enter);
}

KeyEvent press_escape() {
    return press_character(pc_key::escape);
}

KeyEvent press_extended(std::uint8_t code) {
    return KeyEvent{KeyAction::press, PhysicalKey::other, {}, PcKey{0, code}};
}

KeyEvent press_cursor_block(std::uint8_t code) {
    return KeyEvent{KeyAction::press, PhysicalKey::other, {}, PcKey{224, code}};
}

// Changes its own copy, so the caller's press can be used again; key, modifiers and delivered code
// carry over.
KeyEvent repeat(KeyEvent pressed) {
    pressed.action = KeyAction::repeat;
    return pressed;
}

KeyEvent press_alone(PhysicalKey key, console::Modifiers modifiers) {
    return KeyEvent{KeyAction::press, key, modifiers, std::nullopt};
}

KeyEvent release(PhysicalKey key, console::Modifiers modifiers) {
    return KeyEvent{KeyAction::release, key, modifiers, std::nullopt};
}

KeyEvent ctrl_break() {
    return press_alone(PhysicalKey::scroll_lock, with_ctrl);
}

KeyEvent ctrl_pause() {
    return press_alone(PhysicalKey::pause, with_ctrl);
}

KeyEvent ctrl_num_lock() {
    return press_alone(PhysicalKey::num_lock, with_ctrl);
}

// Carries a PcKey beside the physical key, which the other Ctrl keys here do not.
KeyEvent ctrl_print_screen() {
    return KeyEvent{KeyAction::press, PhysicalKey::print_screen, with_ctrl,
                    PcKey{0, code_ctrl_print_screen}};
}

std::vector<KeyEvent> type(std::string_view text) {
    std::vector<KeyEvent> events;
    // A newline arrives as 10, not as the 13 of press_enter.
    for (char c : text) {
        events.push_back(press_character(static_cast<std::uint8_t>(c)));
    }
    return events;
}

}  // namespace support
