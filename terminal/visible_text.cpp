/*
 * Walks the input from the front and gives each piece a printable form, taking at least one byte
 * per round so that the loop ends for any input. Backslash and printable ASCII are settled on the
 * byte alone. Bytes above 0x7F go to the decoder, and the length it yields decides whether one
 * byte is escaped or a whole character is taken.
 */
#include "terminal/visible_text.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "terminal/utf8_decoder.h"

namespace terminal {

namespace {

constexpr std::uint8_t first_printable = 0x20;
constexpr std::uint8_t delete_character = 0x7F;
constexpr char32_t last_c1_control = 0x9F;
constexpr char backslash = '\\';

// Writes the low eight bits only, as two digits: prefix "x" and value 0x0A give \x0A.
void append_escape(std::string& out, std::string_view prefix, unsigned value) {
    static constexpr std::array<char, 16> digits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    out += backslash;
    out += prefix;
    out += digits[(value >> 4U) & 0x0FU];
    out += digits[value & 0x0FU];
}

// The length of the valid UTF-8 character at the start of bytes and its code point; length
// 0 when it does not start with one.
struct Character {
    std::size_t length = 0;
    char32_t code_point = 0;
};
// Needs at least one byte, since front() is read unchecked. For C3 A9 the decoder is done at i =
// 1, so the length is 2.
Character character_at(std::string_view bytes) {
    Utf8Decoder decoder;
    if (!decoder.start(static_cast<std::uint8_t>(bytes.front()))) {
        return {};
    }
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        switch (decoder.add(static_cast<std::uint8_t>(bytes[i]))) {
            case Utf8Decoder::Step::more:
                break;
            case Utf8Decoder::Step::done:
                return {i + 1, decoder.code_point()};
            // Length 0 makes the caller escape the lead byte alone and start afresh at the next
            // one, which may begin a valid character.
            case Utf8Decoder::Step::invalid:
                return {};
        }
    }
    return {};  // cut off at the end
}

}  // namespace

std::string visible_text(std::string_view outside) {
    std::string out;
    out.reserve(outside.size());
    while (!outside.empty()) {
        const auto byte = static_cast<std::uint8_t>(outside.front());
        // Must come before the printable range, which contains the backslash (0x5C).
        if (byte == backslash) {
            out += "\\\\";
            outside.remove_prefix(1);
            continue;
        }
        if (byte >= first_printable && byte < delete_character) {
            out += outside.front();
            outside.remove_prefix(1);
            continue;
        }
        // A control character, or what may begin a character of two or more bytes.
        const Character character = byte > delete_character ? character_at(outside) : Character{};
        if (character.length == 0) {
            append_escape(out, "x", byte);
            outside.remove_prefix(1);
        } else {
            if (character.code_point <= last_c1_control) {
                append_escape(out, "u00", static_cast<unsigned>(character.code_point));
            } else {
                out += outside.substr(0, character.length);
            }
            outside.remove_prefix(character.length);
        }
    }
    return out;
}

}  // namespace terminal
