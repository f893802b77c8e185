#pragma once

#include <cstdint>

namespace terminal {

// Decodes one UTF-8 character byte by byte, refusing overlong forms, surrogates and code
// points above U+10FFFF.
class Utf8Decoder {
  public:
    enum class Step : std::uint8_t { more, done, invalid };

    // False when the byte cannot begin a character of two or more bytes.
    bool start(std::uint8_t lead);
    Step add(std::uint8_t byte);
    char32_t code_point() const { return code_point_; }

  private:
    char32_t code_point_ = 0;
    std::uint8_t remaining_ = 0;
    std::uint8_t lowest_next_ = 0x80;  // the range of the next byte
    std::uint8_t highest_next_ = 0xBF;
};

}  // namespace terminal
