#include "terminal/key_decoder.h"

#include <algorithm>

#include "terminal/key_sequences.h"

namespace terminal {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kCancel = 0x18;  // CAN and SUB abandon a sequence
constexpr std::uint8_t kSubstitute = 0x1A;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kBell = 0x07;  // ends a control string, as xterm answers OSC
constexpr std::uint8_t kStringTerminatorFinal = '\\';  // ESC \ is ST
constexpr int kMouseReportBytes = 3;                   // button, column and row after CSI M

constexpr std::uint8_t kFirstFinal = 0x40;
constexpr std::uint8_t kLastFinal = 0x7E;
constexpr std::uint8_t kFirstParameter = 0x20;  // intermediates and parameters
constexpr std::uint8_t kLastParameter = 0x3F;

constexpr console::Modifiers kCtrl{false, true, false};
// More keys held at once than a keyboard reports; beyond them a key going down is not noted.
constexpr std::size_t most_keys_down = 32;

// The bytes after ESC that open a control string, which the terminal sends as reports
// (OSC colours and titles, DCS replies, APC, PM, SOS) and which are no keys.
bool opens_control_string(std::uint8_t byte_after_escape) {
    switch (byte_after_escape) {
        case ']':  // OSC
        case 'P':  // DCS
        case '_':  // APC
        case '^':  // PM
        case 'X':  // SOS
            return true;
        default:
            return false;
    }
}

}  // namespace

KeyDecoder::KeyDecoder(DecoderSettings settings) : settings_(settings) {}

DecodedInput KeyDecoder::feed(std::span<const std::uint8_t> bytes) {
    DecodedInput out;
    for (const std::uint8_t byte : bytes) {
        take(byte, out);
    }
    return out;
}

DecodedInput KeyDecoder::flush() {
    DecodedInput out;
    switch (state_) {
        case State::escape:
            deliver(named_key(KeyName::escape), out);
            break;
        case State::escape_escape:
            deliver(named_key(KeyName::escape), out);
            deliver(named_key(KeyName::escape), out);
            break;
        case State::sequence:
            if (sequence_.empty()) {
                // ESC [ or ESC O with nothing after it was typed with Alt, or after Escape.
                if (sequence_.alt_prefix()) {
                    deliver(named_key(KeyName::escape), out);
                }
                const bool alt = !settings_.escape_before_key_is_escape;
                if (!alt) {
                    deliver(named_key(KeyName::escape), out);
                }
                const bool csi = sequence_.introducer() == EscapeSequence::Introducer::csi;
                deliver(typed_character(csi ? U'[' : U'O', {false, false, alt}), out);
            }
            break;
        case State::control_string:
            // ESC ] alone (and the other openers) was typed with Alt; a report cut off
            // is dropped.
            if (string_empty_) {
                state_ = State::ground;
                take_in_ground(string_introducer_, true, out);
            }
            break;
        case State::control_string_escape:
            deliver(named_key(KeyName::escape), out);
            break;
        case State::ground:
        case State::linux_function_key:
        case State::utf8:
        case State::mouse_report:
            break;
    }
    state_ = State::ground;
    return out;
}

void KeyDecoder::take(std::uint8_t byte, DecodedInput& out) {
    switch (state_) {
        case State::ground:
            take_in_ground(byte, false, out);
            break;
        case State::escape:
            if (byte == kEscape) {
                state_ = State::escape_escape;
            } else if (settings_.escape_before_key_is_escape && byte != '[' && byte != 'O') {
                deliver(named_key(KeyName::escape), out);
                state_ = State::ground;
                take_in_ground(byte, false, out);
            } else if (opens_control_string(byte)) {
                state_ = State::control_string;
                string_introducer_ = byte;
                string_empty_ = true;
            } else if (!start_sequence(byte, false)) {
                state_ = State::ground;
                take_in_ground(byte, true, out);
            }
            break;
        case State::escape_escape:
            // ESC ESC [ … is a key sequence with Alt; before anything else the first ESC
            // was the Escape key.
            if (!start_sequence(byte, true)) {
                deliver(named_key(KeyName::escape), out);
                state_ = State::escape;
                take(byte, out);
            }
            break;
        case State::sequence:
            take_in_sequence(byte, out);
            break;
        case State::linux_function_key:
            take_linux_function_key(byte, out);
            break;
        case State::utf8:
            take_utf8(byte, out);
            break;
        case State::mouse_report:
            if (--mouse_bytes_left_ == 0) {
                state_ = State::ground;
            }
            break;
        case State::control_string:
            take_in_control_string(byte, out);
            break;
        case State::control_string_escape:
            take_control_string_escape(byte, out);
            break;
    }
}

// The whole string is swallowed, whatever it holds; CAN and SUB abandon it. An ESC right
// after the opener: that was typed with Alt, and the ESC begins afresh.
void KeyDecoder::take_in_control_string(std::uint8_t byte, DecodedInput& out) {
    if (byte == kEscape && string_empty_) {
        state_ = State::ground;
        take_in_ground(string_introducer_, true, out);
        state_ = State::escape;
        return;
    }
    string_empty_ = false;
    if (byte == kBell || byte == kCancel || byte == kSubstitute) {
        state_ = State::ground;
    } else if (byte == kEscape) {
        state_ = State::control_string_escape;
    }
}

// ESC \ ends the string; any other ESC cuts it off and begins a sequence of its own.
void KeyDecoder::take_control_string_escape(std::uint8_t byte, DecodedInput& out) {
    if (byte == kStringTerminatorFinal) {
        state_ = State::ground;
    } else {
        state_ = State::escape;
        take(byte, out);
    }
}

void KeyDecoder::take_in_ground(std::uint8_t byte, bool alt, DecodedInput& out) {
    const console::Modifiers with_alt{false, false, alt};
    if (byte == kEscape) {
        state_ = State::escape;
    } else if (byte < 0x20 || byte == kDelete) {
        TerminalKey key = control_key(byte);
        key.modifiers.alt = alt;
        deliver(key, out);
    } else if (byte < 0x80) {
        deliver(typed_character(byte, with_alt), out);
    } else if (utf8_.start(byte)) {
        utf8_alt_ = alt;
        state_ = State::utf8;
    }
    // Any other byte cannot begin a character and is dropped.
}

void KeyDecoder::take_utf8(std::uint8_t byte, DecodedInput& out) {
    switch (utf8_.add(byte)) {
        case Utf8Decoder::Step::more:
            break;
        case Utf8Decoder::Step::done:
            state_ = State::ground;
            if (is_text_code_point(utf8_.code_point())) {
                deliver(typed_character(utf8_.code_point(), {false, false, utf8_alt_}), out);
            }
            break;
        case Utf8Decoder::Step::invalid:
            // The broken character is dropped; the byte that broke it begins afresh.
            state_ = State::ground;
            take(byte, out);
            break;
    }
}

bool KeyDecoder::start_sequence(std::uint8_t byte_after_escape, bool alt) {
    if (byte_after_escape != '[' && byte_after_escape != 'O') {
        return false;
    }
    sequence_.start(byte_after_escape == '[' ? EscapeSequence::Introducer::csi
                                             : EscapeSequence::Introducer::ss3,
                    alt);
    state_ = State::sequence;
    return true;
}

void KeyDecoder::take_in_sequence(std::uint8_t byte, DecodedInput& out) {
    if (byte >= kFirstParameter && byte <= kLastParameter) {
        sequence_.add(byte);
    } else if (byte >= kFirstFinal && byte <= kLastFinal) {
        finish_sequence(byte, out);
    } else if (byte == kEscape) {
        state_ = State::escape;  // the unfinished sequence is dropped
    } else if (byte == kCancel || byte == kSubstitute) {
        state_ = State::ground;
    } else {
        // A key that cut the sequence short: the sequence is dropped, the key is taken.
        state_ = State::ground;
        take(byte, out);
    }
}

void KeyDecoder::finish_sequence(std::uint8_t final_byte, DecodedInput& out) {
    state_ = State::ground;
    if (final_byte == '[' && sequence_.introducer() == EscapeSequence::Introducer::csi &&
        sequence_.empty()) {
        state_ = State::linux_function_key;
        return;
    }
    if (final_byte == 'M' && sequence_.introducer() == EscapeSequence::Introducer::csi &&
        sequence_.empty()) {
        state_ = State::mouse_report;
        mouse_bytes_left_ = kMouseReportBytes;
        return;
    }
    sequence_.finish(final_byte);
    const SequenceMeaning meaning = decode_sequence(sequence_);
    switch (meaning.kind) {
        case SequenceMeaning::Kind::key:
            note_key_down_or_up(meaning.key.action);
            deliver(meaning.key, out);
            break;
        case SequenceMeaning::Kind::kitty_flags:
            out.kitty_flags_reply = meaning.kitty_flags;
            break;
        case SequenceMeaning::Kind::reply:
            out.other_reply = true;
            break;
        case SequenceMeaning::Kind::nothing:
            break;
    }
}

void KeyDecoder::take_linux_function_key(std::uint8_t byte, DecodedInput& out) {
    state_ = State::ground;
    if (byte >= 'A' && byte <= 'E') {
        TerminalKey key = named_key(function_key(byte - 'A' + 1));
        key.modifiers.alt = sequence_.alt_prefix();
        deliver(key, out);
    } else if (byte < kFirstParameter || byte > kLastFinal) {
        take(byte, out);
    }
}

void KeyDecoder::note_key_down_or_up(console::KeyAction action) {
    const char final_byte = sequence_.final_byte();
    const SequenceKey key{final_byte,
                          final_byte == 'u' || final_byte == '~' ? sequence_.value(0) : 0};
    const auto known = std::find(keys_down_.begin(), keys_down_.end(), key);
    if (action == console::KeyAction::release) {
        if (known != keys_down_.end()) {
            keys_down_.erase(known);
        }
    } else if (known == keys_down_.end() && keys_down_.size() < most_keys_down) {
        keys_down_.push_back(key);
    }
}

TerminalKey KeyDecoder::control_key(std::uint8_t byte) const {
    // Ctrl+H is Backspace, whatever the erase character: a terminal that sends 127 for
    // Backspace sends 8 for Ctrl+H and for Ctrl+Backspace alike, and cannot tell them
    // apart (the keyboard protocol can, see kitty_keys).
    if (byte == kBackspace ||
        (settings_.erase_character != 0 && byte == settings_.erase_character)) {
        return named_key(KeyName::backspace);
    }
    switch (byte) {
        case kDelete:
            // Where Backspace sends 8, the other one is Ctrl+Backspace.
            return named_key(KeyName::backspace, kCtrl);
        case '\t':
            return named_key(KeyName::tab);
        case '\r':
            return named_key(KeyName::enter);
        case '\n':
            return named_key(KeyName::enter, kCtrl);
        case 0x00:
            return typed_character(U'2', kCtrl);
        case 0x1C:
            return typed_character(U'\\', kCtrl);
        case 0x1D:
            return typed_character(U']', kCtrl);
        case 0x1E:
            return typed_character(U'6', kCtrl);
        case 0x1F:
            return typed_character(U'-', kCtrl);
        default:
            return typed_character(U'a' + byte - 1, kCtrl);  // Ctrl+A … Ctrl+Z
    }
}

void KeyDecoder::deliver(const TerminalKey& key, DecodedInput& out) {
    mapper_.map(key, out.keys);
}

}  // namespace terminal
