#pragma once

// Key events as the host's key decoder reports them, for scripts and direct calls of
// Keyboard::key_event.

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace support {

inline constexpr console::Modifiers with_ctrl{.shift = false, .ctrl = true, .alt = false};

// A key that delivers a character (the PC key code left 0: the console ignores it).
console::KeyEvent press_character(std::uint8_t character);
console::KeyEvent press_enter();   // 13
console::KeyEvent press_escape();  // 27
// An extended key: 0 and its PC key code (Up 72, F1 59, ...).
console::KeyEvent press_extended(std::uint8_t code);
// A key of the separate cursor block: 224 and its PC key code.
console::KeyEvent press_cursor_block(std::uint8_t code);
// The automatic repeat of a key held down.
console::KeyEvent repeat(console::KeyEvent pressed);
// A physical key going down alone (Shift, Ctrl, a lock key ...): it delivers nothing.
console::KeyEvent press_alone(console::PhysicalKey key, console::Modifiers modifiers = {});
console::KeyEvent release(console::PhysicalKey key, console::Modifiers modifiers = {});
// The special keys.
console::KeyEvent ctrl_break();         // Ctrl+Scroll Lock
console::KeyEvent ctrl_pause();         // Ctrl+Pause, Break on enhanced keyboards
console::KeyEvent ctrl_num_lock();      // halt
console::KeyEvent ctrl_print_screen();  // printer echo; delivers 0 and 114

// One press per byte of `text`.
std::vector<console::KeyEvent> type(std::string_view text);

}  // namespace support
