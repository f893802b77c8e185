#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace terminal {

// The character sets the presenter can write its glyphs in.
enum class TerminalCharset : std::uint8_t { utf8, ascii };

// What the terminal receives for each code page 437 byte of a cell.
using GlyphTable = std::array<std::string, 256>;

// UTF-8: every code page 437 glyph (1-31 and 127 as pictures). ASCII: the nearest ASCII
// character, "?" where there is none.
GlyphTable make_glyph_table(TerminalCharset charset);

// The nearest ASCII character for a code page 437 byte: Ü gives U, a double line "=", a
// box corner "+", a shade "#"; "?" where nothing comes near.
char nearest_ascii(std::uint8_t byte);

}  // namespace terminal
