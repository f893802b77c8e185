// The keycode translation against itself: the bytes of a console's keyboard in keycode
// mode, fed in random pieces, give exactly the keys and lock state of the same bytes fed in
// one read, through each of the keymaps recorded from a real console; what a key types
// stays within a key's text.
//
// Input: one byte that picks the keymap and seeds the pieces, then the bytes from the
// console.

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "terminal/keycode_translator.h"
#include "terminal/recorded_keymap.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// What a key event comes to, comparable.
std::u32string described(const terminal::TerminalKey& key) {
    std::u32string out{static_cast<char32_t>(key.name),
                       static_cast<char32_t>(key.action),
                       static_cast<char32_t>(key.modifiers.shift),
                       static_cast<char32_t>(key.modifiers.ctrl),
                       static_cast<char32_t>(key.modifiers.alt),
                       key.base,
                       key.base_layout,
                       static_cast<char32_t>(key.keypad)};
    out.append(key.typed().begin(), key.typed().end());
    out += U'|';
    return out;
}

struct Outcome {
    std::u32string keys;
    terminal::KeyboardLocks locks;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void take(const terminal::KeycodeInput& input, Outcome& into) {
    for (const terminal::TerminalKey& key : input.keys) {
        fuzz::require(key.text_length <= terminal::TerminalKey::kMaxText, "text within a key");
        into.keys += described(key);
    }
}

const std::array<terminal::ConsoleKeymap, 3>& keymaps() {
    static const std::array<terminal::ConsoleKeymap, 3> loaded = {
        recorded_keymap::load("linux-default.keymap"),
        recorded_keymap::load("de-latin1-nodeadkeys.keymap"),
        recorded_keymap::load("de-latin1.keymap"),
    };
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::uint8_t seed = data[0];
    const Bytes bytes(data + 1, size - 1);
    const terminal::ConsoleKeymap& keymap = keymaps()[seed % keymaps().size()];
    const terminal::KeyboardLocks locks{(seed & 8) != 0, (seed & 16) != 0, (seed & 32) != 0};

    terminal::KeycodeTranslator whole(keymap, locks);
    Outcome at_once;
    take(whole.feed(bytes), at_once);
    at_once.locks = whole.locks();

    terminal::KeycodeTranslator pieces(keymap, locks);
    Outcome in_pieces;
    std::minstd_rand random(seed);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = std::min<std::size_t>(1 + random() % 4, bytes.size() - at);
        take(pieces.feed(bytes.subspan(at, length)), in_pieces);
        at += length;
    }
    in_pieces.locks = pieces.locks();
    fuzz::require(at_once == in_pieces, "pieces decode as one read");
    return 0;
}
