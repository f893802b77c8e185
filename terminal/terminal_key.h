#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/key_event.h"

namespace terminal {

// The keys a terminal reports, before they get their PC codes.
enum class KeyName : std::uint8_t {
    character,  // a key that types text
    enter,
    tab,
    backspace,
    escape,
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    keypad_begin,  // the keypad's 5 without Num Lock
    caps_lock,
    num_lock,
    scroll_lock,
    print_screen,
    pause,
    shift,
    ctrl,
    alt,
    other,  // a key without a PC meaning: media keys, F13 and above, Super …
};

constexpr KeyName function_key(int number) {  // 1 … 12
    return static_cast<KeyName>(static_cast<int>(KeyName::f1) + number - 1);
}

// One key event as the terminal reported it.
struct TerminalKey {
    static constexpr std::size_t kMaxText = 16;

    KeyName name = KeyName::other;
    console::KeyAction action = console::KeyAction::press;
    console::Modifiers modifiers;

    // A key of the numeric keypad: a character key there has no Ctrl or Alt codes; a named
    // one (its cursor keys, Insert, Delete, the 5 without Num Lock) keeps its digit for a
    // code typed with Alt.
    bool keypad = false;

    // Character keys only.
    char32_t base = 0;         // the key without modifiers: looks up the Ctrl and Alt codes
    char32_t base_layout = 0;  // the same key on the standard PC layout, 0 when not known
    std::array<char32_t, kMaxText> text{};  // what the key types without Ctrl and Alt
    std::uint8_t text_length = 0;

    constexpr void add_text(char32_t code_point) {
        if (text_length < kMaxText) {
            text[text_length++] = code_point;
        }
    }
    constexpr std::span<const char32_t> typed() const { return {text.data(), text_length}; }
};

constexpr TerminalKey named_key(KeyName name, console::Modifiers modifiers = {}) {
    TerminalKey key;
    key.name = name;
    key.modifiers = modifiers;
    return key;
}

// A key that types this character, as a terminal reports it when it sends the character.
constexpr TerminalKey typed_character(char32_t code_point, console::Modifiers modifiers = {}) {
    TerminalKey key = named_key(KeyName::character, modifiers);
    key.base = code_point;
    key.add_text(code_point);
    return key;
}

constexpr TerminalKey keypad_character(char32_t code_point) {
    TerminalKey key = typed_character(code_point);
    key.keypad = true;
    return key;
}

// A code point that a key can type: not a control character, not a surrogate.
constexpr bool is_text_code_point(std::uint32_t code_point) {
    return code_point >= 0x20 && code_point != 0x7F && !(code_point >= 0x80 && code_point < 0xA0) &&
           !(code_point >= 0xD800 && code_point <= 0xDFFF) && code_point <= 0x10FFFF;
}

// The modifier parameter of a key sequence: 1 plus a set of bits.
struct ReportedModifiers {
    console::Modifiers keys;
    bool caps_lock = false;
};

constexpr ReportedModifiers decode_modifiers(std::uint32_t parameter) {
    constexpr std::uint32_t kShift = 1;
    constexpr std::uint32_t kAlt = 2;
    constexpr std::uint32_t kCtrl = 4;
    constexpr std::uint32_t kCapsLock = 64;
    const std::uint32_t bits = parameter > 0 ? parameter - 1 : 0;
    return {{(bits & kShift) != 0, (bits & kCtrl) != 0, (bits & kAlt) != 0},
            (bits & kCapsLock) != 0};
}

}  // namespace terminal
