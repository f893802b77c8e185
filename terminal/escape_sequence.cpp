/*
 * Sorts the bytes of one sequence into marker, numbers and intermediate byte as they arrive, in
 * room of fixed size. start comes first for each sequence, then add for each byte, then finish. A
 * byte out of place or past a limit sets malformed_, which lasts until the next start.
 */
#include "terminal/escape_sequence.h"

#include <algorithm>

namespace terminal {

namespace {

constexpr std::uint8_t kFirstIntermediate = 0x20;
constexpr std::uint8_t kLastIntermediate = 0x2F;
constexpr std::uint8_t kFirstMarker = 0x3C;  // '<' '=' '>' '?'

}  // namespace

void EscapeSequence::start(Introducer introducer, bool alt_prefix) {
    introducer_ = introducer;
    alt_prefix_ = alt_prefix;
    malformed_ = false;
    marker_ = 0;
    intermediate_ = 0;
    final_ = 0;
    length_ = 0;
    field_count_ = 0;
}

void EscapeSequence::open_field() {
    if (field_count_ == kMaxFields) {
        malformed_ = true;
        return;
    }
    // The room is reused between sequences, so old numbers are cleared here and not in start.
    fields_[field_count_++] = Field{};
}

void EscapeSequence::add(std::uint8_t byte) {
    // The count stops one past the limit, so it cannot wrap round and make empty() true again.
    if (++length_ > kMaxLength) {
        malformed_ = true;
        length_ = kMaxLength + 1;
    }
    if (byte >= kFirstIntermediate && byte <= kLastIntermediate) {
        if (intermediate_ != 0) {
            malformed_ = true;
        }
        intermediate_ = static_cast<char>(byte);
        return;
    }
    if (intermediate_ != 0) {
        malformed_ = true;  // parameters after an intermediate byte
        return;
    }
    if (byte >= kFirstMarker) {
        if (length_ == 1) {
            marker_ = static_cast<char>(byte);
        } else {
            malformed_ = true;
        }
        return;
    }
    // A sequence without parameters keeps zero fields, while ";5" makes two, 0 and 5.
    if (field_count_ == 0) {
        open_field();
    }
    Field& field = fields_[field_count_ - 1];
    if (byte == ';') {
        open_field();
    } else if (byte == ':') {
        if (field.count == kMaxSubfields) {
            malformed_ = true;
        } else {
            field.values[field.count++] = 0;
        }
    } else {
        std::uint32_t& value = field.values[field.count - 1];
        // Limiting at each digit keeps the sum within 32 bits: at most 99,999,999 * 10 + 9.
        value = std::min(value * 10 + static_cast<std::uint32_t>(byte - '0'), kValueLimit);
    }
}

std::size_t EscapeSequence::subfield_count(std::size_t field) const {
    return field < field_count_ ? fields_[field].count : 0;
}

std::uint32_t EscapeSequence::value(std::size_t field, std::size_t subfield) const {
    if (field >= field_count_ || subfield >= fields_[field].count) {
        return 0;
    }
    return fields_[field].values[subfield];
}

}  // namespace terminal
