// The key decoder against itself: the bytes from the terminal, fed in random pieces, decode
// exactly as the same bytes fed in one read. Pauses, after which the host flushes a held
// sequence, fall at the same places in both runs.
//
// Input: one byte that seeds the pieces and pauses, one byte that picks the terminal's
// erase character and whether an Escape before a key is Escape (tmux, screen), then the
// bytes from the terminal.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "terminal/key_decoder.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// What one stretch of input between two pauses gave.
struct Stretch {
    std::vector<console::KeyEvent> keys;        // the keys of the bytes, then those of the flush
    std::optional<unsigned> kitty_flags_reply;  // the last one in the stretch
    bool other_reply = false;
    bool held_before_pause = false;  // waiting_for_more() before the flush
    bool keys_down = false;          // after the flush

    friend bool operator==(const Stretch&, const Stretch&) = default;
};

void take(const terminal::DecodedInput& input, Stretch& into) {
    into.keys.insert(into.keys.end(), input.keys.begin(), input.keys.end());
    if (input.kitty_flags_reply) {
        into.kitty_flags_reply = input.kitty_flags_reply;
    }
    into.other_reply = into.other_reply || input.other_reply;
}

void end_stretch(terminal::KeyDecoder& decoder, Stretch& stretch) {
    stretch.held_before_pause = decoder.waiting_for_more();
    take(decoder.flush(), stretch);
    fuzz::require(!decoder.waiting_for_more(), "a flush leaves nothing held");
    stretch.keys_down = decoder.keys_down();
}

bool nothing_in(const terminal::DecodedInput& input) {
    return input.keys.empty() && !input.kitty_flags_reply && !input.other_reply;
}

void check_keys(const std::vector<Stretch>& stretches) {
    for (const Stretch& stretch : stretches) {
        for (const console::KeyEvent& key : stretch.keys) {
            // Releases put nothing into the keyboard buffer.
            fuzz::require(key.action != console::KeyAction::release || !key.delivers,
                          "a key release delivers nothing");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::minstd_rand random(data[0] + 1U);
    const terminal::DecoderSettings settings{
        .erase_character = std::array<std::uint8_t, 3>{0x7F, 0x08, 0}[data[1] % 3],
        .escape_before_key_is_escape = (data[1] / 3) % 2 == 1};
    const Bytes bytes(data + 2, size - 2);

    // Where the pauses fall: after about one byte in twelve.
    std::vector<Bytes> between_pauses;
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= bytes.size(); ++i) {
        if (i == bytes.size() || random() % 12 == 0) {
            between_pauses.push_back(bytes.subspan(begin, i - begin));
            begin = i;
        }
    }

    std::vector<Stretch> in_one_read;
    terminal::KeyDecoder whole(settings);
    for (const Bytes stretch_bytes : between_pauses) {
        Stretch& stretch = in_one_read.emplace_back();
        take(whole.feed(stretch_bytes), stretch);
        end_stretch(whole, stretch);
    }

    std::vector<Stretch> in_pieces;
    terminal::KeyDecoder pieces(settings);
    for (const Bytes stretch_bytes : between_pauses) {
        Stretch& stretch = in_pieces.emplace_back();
        std::size_t at = 0;
        while (at < stretch_bytes.size()) {
            const std::size_t length =
                std::min<std::size_t>(random() % 5, stretch_bytes.size() - at);  // 0 too
            take(pieces.feed(stretch_bytes.subspan(at, length)), stretch);
            at += length;
            // The host may flush after any quiet moment; with nothing held it changes nothing.
            if (!pieces.waiting_for_more() && random() % 3 == 0) {
                fuzz::require(nothing_in(pieces.flush()),
                              "a flush with nothing held gives nothing");
            }
        }
        end_stretch(pieces, stretch);
    }

    fuzz::require(in_pieces == in_one_read, "bytes in pieces decode as in one read");
    check_keys(in_one_read);
    return 0;
}
