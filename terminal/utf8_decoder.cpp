/*
 * Assembles one multi-byte UTF-8 character: start() takes the lead byte and sets how many bytes
 * follow, then add() takes these until it returns done and code_point() holds the result. Bad
 * forms are refused by narrowing the range of the second byte, so the finished value needs no
 * check.
 */
#include "terminal/utf8_decoder.h"

namespace terminal {

namespace {

constexpr std::uint8_t kContinuationLow = 0x80;
constexpr std::uint8_t kContinuationHigh = 0xBF;
constexpr std::uint8_t kContinuationBits = 0x3F;

}  // namespace

bool Utf8Decoder::start(std::uint8_t lead) {
    lowest_next_ = kContinuationLow;
    highest_next_ = kContinuationHigh;
    if (lead >= 0xC2 && lead <= 0xDF) {
        remaining_ = 1;
        code_point_ = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        remaining_ = 2;
        code_point_ = lead & 0x0F;
        if (lead == 0xE0) {
            lowest_next_ = 0xA0;  // shorter forms are overlong
        } else if (lead == 0xED) {
            highest_next_ = 0x9F;  // surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        remaining_ = 3;
        code_point_ = lead & 0x07;
        if (lead == 0xF0) {
            lowest_next_ = 0x90;
        } else if (lead == 0xF4) {
            highest_next_ = 0x8F;  // above U+10FFFF
        }
    } else {
        return false;
    }
    return true;
}

Utf8Decoder::Step Utf8Decoder::add(std::uint8_t byte) {
    if (byte < lowest_next_ || byte > highest_next_) {
        return Step::invalid;
    }
    // The narrowed range holds for the second byte only.
    lowest_next_ = kContinuationLow;
    highest_next_ = kContinuationHigh;
    // E2 82 AC: 0x2, then 0x82, then 0x20AC.
    code_point_ = (code_point_ << 6) | (byte & kContinuationBits);
    return --remaining_ == 0 ? Step::done : Step::more;
}

}  // namespace terminal
