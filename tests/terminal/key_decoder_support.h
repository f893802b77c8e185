/*
 * Gives the decoder tests short ways to write expected key events, to run bytes through a decoder
 * and to show failures readably. A table of KeyCase goes to expect_cases, which decodes each row
 * with a new decoder: decode_all feeds the bytes, flushes, and lets collect merge both results
 * into one Decoded.
 */
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/key_event.h"
#include "terminal/key_decoder.h"

namespace console {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyEvent's own
// namespace. Both name tables are indexed by the enum's number: a new or moved KeyAction or
// PhysicalKey needs the same change here, or the lookup gives a wrong name or runs past the end.
inline void PrintTo(const KeyEvent& event, std::ostream* os) {
    constexpr const char* kActions[] = {"press", "repeat", "release"};
    constexpr const char* kKeys[] = {"other",        "shift",    "ctrl",        "alt",
                                     "caps_lock",    "num_lock", "scroll_lock", "pause",
                                     "print_screen", "insert"};
    *os << '{' << kActions[static_cast<int>(event.action)] << ' '
        << kKeys[static_cast<int>(event.key)] << (event.modifiers.shift ? " Shift" : "")
        << (event.modifiers.ctrl ? " Ctrl" : "") << (event.modifiers.alt ? " Alt" : "");
    if (event.delivers) {
        *os << " -> " << int(event.delivers->character) << '/' << int(event.delivers->code);
    } else {
        *os << " -> nothing";
    }
    *os << '}';
}

}  // namespace console

namespace key_decoder_test {

using console::KeyAction;
using console::KeyEvent;
using console::Modifiers;
using console::PcKey;
using console::PhysicalKey;

inline constexpr Modifiers kNone{};
// The flags stand in the order Shift, Ctrl, Alt.
inline constexpr Modifiers kShift{true, false, false};
inline constexpr Modifiers kCtrl{false, true, false};
inline constexpr Modifiers kAlt{false, false, true};
inline constexpr Modifiers kCtrlShift{true, true, false};
inline constexpr Modifiers kCtrlAlt{false, true, true};

// A key press that puts the character c into the keyboard buffer.
inline KeyEvent character(std::uint8_t c, Modifiers modifiers = kNone,
                          PhysicalKey key = PhysicalKey::other) {
    return {KeyAction::press, key, modifiers, PcKey{c, 0}};
}

// A key press that puts 0 and the key code into the keyboard buffer.
inline KeyEvent extended(std::uint8_t code, Modifiers modifiers = kNone,
                         PhysicalKey key = PhysicalKey::other) {
    return {KeyAction::press, key, modifiers, PcKey{0, code}};
}

// A key event that puts nothing into the buffer.
inline KeyEvent silent(PhysicalKey key, Modifiers modifiers = kNone,
                       KeyAction action = KeyAction::press) {
    return {action, key, modifiers, std::nullopt};
}

inline KeyEvent repeated(KeyEvent event) {
    event.action = KeyAction::repeat;
    return event;
}

// A view, not a copy: the text has to outlive the use of the bytes.
inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Everything the decoder makes of the bytes, fed at once and flushed.
struct Decoded {
    std::vector<KeyEvent> keys;
    std::vector<unsigned> kitty_flags_replies;
    bool other_reply = false;
    // Compares the replies along with the keys, so a single check shows whether two ways of
    // feeding gave the same result.
    friend bool operator==(const Decoded&, const Decoded&) = default;
};

// Called once per feed or flush. Keys and flags replies are appended in order of arrival, and
// other_reply stays true once an input has set it.
inline void collect(terminal::DecodedInput input, Decoded& into) {
    into.keys.insert(into.keys.end(), input.keys.begin(), input.keys.end());
    if (input.kitty_flags_reply) {
        into.kitty_flags_replies.push_back(*input.kitty_flags_reply);
    }
    into.other_reply = into.other_reply || input.other_reply;
}

inline Decoded decode_all(std::string_view bytes, terminal::DecoderSettings settings = {}) {
    terminal::KeyDecoder decoder(settings);
    Decoded decoded;
    collect(decoder.feed(bytes_of(bytes)), decoded);
    // The flush settles what feed held back: a lone ESC becomes the Escape key, an unfinished ESC
    // [ 1 ; 5 is dropped.
    collect(decoder.flush(), decoded);
    return decoded;
}

inline std::vector<KeyEvent> decode(std::string_view bytes,
                                    terminal::DecoderSettings settings = {}) {
    return decode_all(bytes, settings).keys;
}

struct KeyCase {
    std::string_view bytes;
    std::vector<KeyEvent> expected;
};

inline std::string printable(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x1B) {
            out += "ESC ";
        } else if (byte < 0x20 || byte >= 0x7F) {
            // The high and the low half of the byte each pick a hex digit: 0xC3 gives 12 and 3, so
            // C and 3.
            out += "\\x" + std::string(1, "0123456789ABCDEF"[byte >> 4]) +
                   "0123456789ABCDEF"[byte & 15] + ' ';
        } else {
            out += c;
        }
    }
    return out;
}

inline void expect_cases(const std::vector<KeyCase>& cases,
                         terminal::DecoderSettings settings = {}) {
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes, settings), c.expected) << printable(c.bytes);
    }
}

}  // namespace key_decoder_test
