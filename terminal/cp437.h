#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace terminal {

// The Unicode glyph the screen shows for a code page 437 byte (1-31 and 127 as pictures).
char32_t cp437_to_unicode(std::uint8_t byte);
// The code page 437 byte of a typed character; nullopt when code page 437 has none.
// Control characters (below 32) and DEL map to themselves.
std::optional<std::uint8_t> cp437_from_unicode(char32_t code_point);
void append_utf8(std::string& out, char32_t code_point);

}  // namespace terminal
