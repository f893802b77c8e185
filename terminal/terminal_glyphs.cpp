#include "terminal/terminal_glyphs.h"

#include <cstddef>
#include <string_view>

#include "terminal/cp437.h"

namespace terminal {

namespace {

// 0-31: the pictures of the control bytes.
constexpr std::string_view ascii_of_pictures = R"( ??????*#o#????*><|!??-|^v><L-^v)";

// 127-255: the house, letters with accents, box drawing, shades, Greek and signs.
constexpr std::string_view ascii_of_upper_half =
    "?"                  // 127 house
    "CueaaaaceeeiiiAA"   // 128-143
    "EaAooouuyOUcLYPf"   // 144-159
    "aiounNao?--?\?!<>"  // 160-175
    "###|++++++|+++++"   // 176-191
    "++++-++++++++=++"   // 192-207
    "+++++++++++#####"   // 208-223
    "aBGpSsutFOOd?fen"   // 224-239
    "=?><||/~o..vn2# ";  // 240-255

static_assert(ascii_of_pictures.size() == 32);
static_assert(ascii_of_upper_half.size() == 129);

}  // namespace

char nearest_ascii(std::uint8_t byte) {
    if (byte < 32) {
        return ascii_of_pictures[byte];
    }
    if (byte < 127) {
        return static_cast<char>(byte);
    }
    return ascii_of_upper_half[byte - 127];
}

GlyphTable make_glyph_table(TerminalCharset charset) {
    GlyphTable table;
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);  // the table has one entry per byte
        if (charset == TerminalCharset::utf8) {
            append_utf8(table[byte], cp437_to_unicode(b));
        } else {
            table[byte] = std::string(1, nearest_ascii(b));
        }
    }
    return table;
}

}  // namespace terminal
