#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "terminal/utf8_decoder.h"

namespace support {

// Whether text is plain text that a terminal only shows: valid UTF-8 without a control
// character (below 32, DEL, or a C1 character U+0080 to U+009F).
inline bool plain_text(std::string_view text) {
    constexpr std::uint8_t first_printable = 0x20;
    constexpr std::uint8_t delete_character = 0x7F;
    constexpr char32_t last_c1_control = 0x9F;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte < first_printable || byte == delete_character) {
            return false;
        }
        if (byte < delete_character) {
            continue;
        }
        terminal::Utf8Decoder decoder;
        if (!decoder.start(byte)) {
            return false;
        }
        auto step = terminal::Utf8Decoder::Step::more;
        while (step == terminal::Utf8Decoder::Step::more) {
            if (++i == text.size()) {
                return false;
            }
            step = decoder.add(static_cast<std::uint8_t>(text[i]));
        }
        if (step == terminal::Utf8Decoder::Step::invalid ||
            decoder.code_point() <= last_c1_control) {
            return false;
        }
    }
    return true;
}

}  // namespace support
