/*
 * Turns a collected escape sequence into its meaning: a key, the keyboard flags answer, another
 * reply of the terminal, or nothing. decode_sequence is the way in and splits on the introducer;
 * the CSI side splits again on the marker and the final byte. Tables give the bare key,
 * apply_modifier_field then fills in modifiers and action, and a Shift or Alt that the sequence
 * itself implies is added last. No state is kept between calls, and the sequence must already hold
 * its final byte.
 */
#include "terminal/key_sequences.h"

#include <cstddef>
#include <string_view>

namespace terminal {

namespace {

using Kind = SequenceMeaning::Kind;
using console::KeyAction;

SequenceMeaning key_meaning(const TerminalKey& key) {
    return {Kind::key, key, 0};
}

// The keys sent as CSI 1;m X or SS3 X.
std::optional<KeyName> letter_key(char final_byte) {
    switch (final_byte) {
        case 'A':
            return KeyName::up;
        case 'B':
            return KeyName::down;
        case 'C':
            return KeyName::right;
        case 'D':
            return KeyName::left;
        case 'H':
            return KeyName::home;
        case 'F':
            return KeyName::end;
        case 'E':
            return KeyName::keypad_begin;
        case 'P':
            return KeyName::f1;
        case 'Q':
            return KeyName::f2;
        case 'R':
            return KeyName::f3;
        case 'S':
            return KeyName::f4;
        default:
            return std::nullopt;
    }
}

// The keys sent as CSI n;m ~.
std::optional<KeyName> tilde_key(std::uint32_t number) {
    // The numbers skip 16 and 22, so the offset grows by one after each gap: 15 - 10 is F5, 17 -
    // 11 is F6, 23 - 12 is F11.
    switch (number) {
        case 1:
        case 7:
            return KeyName::home;
        case 2:
            return KeyName::insert;
        case 3:
            return KeyName::del;
        case 4:
        case 8:
            return KeyName::end;
        case 5:
            return KeyName::page_up;
        case 6:
            return KeyName::page_down;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return function_key(static_cast<int>(number) - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return function_key(static_cast<int>(number) - 11);
        case 23:
        case 24:
            return function_key(static_cast<int>(number) - 12);
        case 57427:
            return KeyName::keypad_begin;
        default:
            return std::nullopt;
    }
}

// The Linux console sends Shift+F3 … Shift+F10 as the numbers of F13 … F20 (Shift+F1 and
// Shift+F2 there are F11 and F12 and cannot be told apart from them).
std::optional<KeyName> shifted_tilde_key(std::uint32_t number) {
    // Gaps at 27 and 30 move the offset in the same way: 26 - 22 is F4, 28 - 23 is F5, 31 - 24 is
    // F7.
    switch (number) {
        case 25:
        case 26:
            return function_key(static_cast<int>(number) - 22);
        case 28:
        case 29:
            return function_key(static_cast<int>(number) - 23);
        case 31:
        case 32:
        case 33:
        case 34:
            return function_key(static_cast<int>(number) - 24);
        default:
            return std::nullopt;
    }
}

SequenceMeaning modified_key(TerminalKey key, const EscapeSequence& sequence,
                             std::size_t modifier_field) {
    // An unknown event type drops the whole key. In an absent field both numbers read as 0, which
    // makes the action a press.
    if (!apply_modifier_field(sequence, modifier_field, key)) {
        return {};
    }
    return key_meaning(key);
}

// CSI 27;m;c ~: a character key with modifiers, as terminals send it when they are asked to
// tell modified keys apart without the keyboard protocol.
SequenceMeaning modified_character(const EscapeSequence& sequence) {
    // The character is in the third field and the modifiers in the second: CSI 27;5;9 ~ is Tab
    // with modifier number 5.
    const std::uint32_t code = sequence.value(2);
    TerminalKey key;
    switch (code) {
        case 8:
        case 127:
            key = named_key(KeyName::backspace);
            break;
        case 9:
            key = named_key(KeyName::tab);
            break;
        case 13:
            key = named_key(KeyName::enter);
            break;
        case 27:
            key = named_key(KeyName::escape);
            break;
        default:
            if (!is_text_code_point(code)) {
                return {};
            }
            key = typed_character(code);
    }
    return modified_key(key, sequence, 1);
}

// The keypad in application mode: SS3 j … y, X and M.
std::optional<TerminalKey> application_keypad_key(char final_byte) {
    constexpr std::string_view kKeypad = "*+,-./0123456789";
    if (final_byte >= 'j' && final_byte <= 'y') {
        // The letters run in step with the string: 'j' (0) gives '*', 'p' (6) gives '0', 'y' (15)
        // gives '9'.
        const auto index = static_cast<std::size_t>(final_byte - 'j');  // 0 to 15
        return keypad_character(static_cast<char32_t>(kKeypad[index]));
    }
    if (final_byte == 'X') {
        return keypad_character(U'=');
    }
    if (final_byte == 'M') {
        return named_key(KeyName::enter);
    }
    return std::nullopt;
}

SequenceMeaning decode_ss3(const EscapeSequence& sequence) {
    if (sequence.marker() != 0 || sequence.intermediate() != 0 || sequence.malformed()) {
        return {};
    }
    // Older terminals put the modifier alone after SS3 (SS3 5 P), newer ones after a 1.
    const std::size_t modifier_field = sequence.field_count() >= 2 ? 1 : 0;
    // The modifier is field 0 in SS3 5 P and field 1 in SS3 1;5 P. A bare SS3 P has no fields, so
    // its modifier number reads as 0.
    if (const auto name = letter_key(sequence.final_byte())) {
        return modified_key(named_key(*name), sequence, modifier_field);
    }
    if (const auto key = application_keypad_key(sequence.final_byte())) {
        return modified_key(*key, sequence, modifier_field);
    }
    return {};
}

SequenceMeaning decode_tilde(const EscapeSequence& sequence) {
    const std::uint32_t number = sequence.value(0);
    if (number == 27) {
        return modified_character(sequence);
    }
    if (const auto name = shifted_tilde_key(number)) {
        SequenceMeaning meaning = modified_key(named_key(*name), sequence, 1);
        // This must follow modified_key, which replaces all the modifiers; set earlier, the Shift
        // that the number 25 stands for would be lost.
        meaning.key.modifiers.shift = true;
        return meaning;
    }
    if (const auto name = tilde_key(number)) {
        return modified_key(named_key(*name), sequence, 1);
    }
    return {};
}

SequenceMeaning decode_csi(const EscapeSequence& sequence) {
    // The marker is looked at before the malformed check, so an over-long answer with '?', '>' or
    // '=' still counts as an answer and not as nothing.
    switch (sequence.marker()) {
        case '?':
            if (sequence.final_byte() == 'u' && sequence.intermediate() == 0) {
                return {Kind::kitty_flags, {}, sequence.value(0)};
            }
            return {Kind::reply, {}, 0};
        case '>':
        case '=':
            return {Kind::reply, {}, 0};
        case 0:
            break;
        default:
            return {};  // mouse reports
    }
    if (sequence.intermediate() != 0 || sequence.malformed()) {
        return {};
    }
    const char final_byte = sequence.final_byte();
    switch (final_byte) {
        case 'u':
            if (const auto key = decode_kitty_key(sequence)) {
                return key_meaning(*key);
            }
            return {};
        case '~':
            return decode_tilde(sequence);
        case 'Z': {
            SequenceMeaning meaning = modified_key(named_key(KeyName::tab), sequence, 1);
            meaning.key.modifiers.shift = true;
            return meaning;
        }
        case 'R':
            // F3 with modifiers looks like a cursor position report in row 1.
            if (sequence.field_count() >= 3 ||
                (sequence.field_count() == 2 && sequence.value(0) != 1)) {
                // CSI 12;40 R ends here as a reply; CSI 1;5 R goes on to become F3 with modifier
                // number 5.
                return {Kind::reply, {}, 0};
            }
            break;
        default:
            break;
    }
    // A letter key has a first number of 1, 0 or none: CSI A and CSI 1;5 A are Up, CSI 5 A is
    // nothing.
    if (const auto name = letter_key(final_byte); name && sequence.value(0) <= 1) {
        return modified_key(named_key(*name), sequence, 1);
    }
    return {};
}

}  // namespace

// The field's first number holds the modifiers and its second the event type: CSI 1;5:3 A is Up
// released, with modifier number 5. Earlier modifiers of the key are replaced, not added to. On
// false they have already changed, so the key must be dropped.
bool apply_modifier_field(const EscapeSequence& sequence, std::size_t field, TerminalKey& key) {
    key.modifiers = decode_modifiers(sequence.value(field, 0)).keys;
    switch (sequence.value(field, 1)) {
        case 0:
        case 1:
            key.action = KeyAction::press;
            return true;
        case 2:
            key.action = KeyAction::repeat;
            return true;
        case 3:
            key.action = KeyAction::release;
            return true;
        default:
            return false;
    }
}

SequenceMeaning decode_sequence(const EscapeSequence& sequence) {
    SequenceMeaning meaning = sequence.introducer() == EscapeSequence::Introducer::ss3
                                  ? decode_ss3(sequence)
                                  : decode_csi(sequence);
    // The extra ESC adds Alt to the modifiers the sequence carried: ESC ESC [ A is Alt+Up. Replies
    // pass through unchanged.
    if (meaning.kind == Kind::key && sequence.alt_prefix()) {
        meaning.key.modifiers.alt = true;
    }
    return meaning;
}

}  // namespace terminal
