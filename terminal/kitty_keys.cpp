/*
 * Decodes a CSI u sequence into a key event. The key code is tried as a functional key first, then
 * as text without a key, then as a character; the modifier field is applied to the result. A
 * character key takes its text from the text field or, without one, has it worked out from Shift
 * and Caps Lock. The result is empty for a code that fits none of these or a modifier field that
 * is refused.
 */
#include <array>
#include <string_view>

#include "terminal/key_sequences.h"

namespace terminal {

namespace {

// The protocol's numbers for keys without a character, from its private-use range.
constexpr std::uint32_t kFirstPrivateUse = 57344;
constexpr std::uint32_t kLastPrivateUse = 63743;
constexpr std::uint32_t kCapsLock = 57358;
constexpr std::uint32_t kScrollLock = 57359;
constexpr std::uint32_t kNumLock = 57360;
constexpr std::uint32_t kPrintScreen = 57361;
constexpr std::uint32_t kPause = 57362;
constexpr std::uint32_t kKeypadZero = 57399;
constexpr std::uint32_t kKeypadPlus = 57413;  // 0 … 9 . / * - + in a row
constexpr std::uint32_t kKeypadEnter = 57414;
constexpr std::uint32_t kKeypadEqual = 57415;
constexpr std::uint32_t kKeypadSeparator = 57416;
constexpr std::uint32_t kKeypadLeft = 57417;
constexpr std::uint32_t kKeypadBegin = 57427;
constexpr std::uint32_t kLeftShift = 57441;
constexpr std::uint32_t kLeftControl = 57442;
constexpr std::uint32_t kLeftAlt = 57443;
constexpr std::uint32_t kRightShift = 57447;
constexpr std::uint32_t kRightControl = 57448;
constexpr std::uint32_t kRightAlt = 57449;
constexpr std::uint32_t kLevel3Shift = 57453;  // AltGr, the right Alt of the PC

// The named codes are matched before the ranges, since the last range covers the whole private-use
// block and would turn them into KeyName::other.
std::optional<TerminalKey> functional_key(std::uint32_t code) {
    switch (code) {
        case 9:
            return named_key(KeyName::tab);
        case 13:
        case kKeypadEnter:
            return named_key(KeyName::enter);
        case 27:
            return named_key(KeyName::escape);
        case 127:
            return named_key(KeyName::backspace);
        case kCapsLock:
            return named_key(KeyName::caps_lock);
        case kScrollLock:
            return named_key(KeyName::scroll_lock);
        case kNumLock:
            return named_key(KeyName::num_lock);
        case kPrintScreen:
            return named_key(KeyName::print_screen);
        case kPause:
            return named_key(KeyName::pause);
        case kKeypadEqual:
            return keypad_character(U'=');
        case kKeypadSeparator:
            return keypad_character(U',');
        case kLeftShift:
        case kRightShift:
            return named_key(KeyName::shift);
        case kLeftControl:
        case kRightControl:
            return named_key(KeyName::ctrl);
        case kLeftAlt:
        case kRightAlt:
        case kLevel3Shift:
            return named_key(KeyName::alt);
        default:
            break;
    }
    if (code >= kKeypadZero && code <= kKeypadPlus) {
        // One character for each of the 15 codes in the range: 57410 gives index 11, the slash.
        constexpr std::u32string_view kKeypad = U"0123456789./*-+";
        return keypad_character(kKeypad[code - kKeypadZero]);
    }
    if (code >= kKeypadLeft && code <= kKeypadBegin) {
        // In the order of the codes from 57417 on, so 57421 gives index 4, Page Up. The entries
        // must match the range tested above, or the index would run past the array.
        constexpr std::array kKeypadKeys = {
            KeyName::left,    KeyName::right,     KeyName::up,           KeyName::down,
            KeyName::page_up, KeyName::page_down, KeyName::home,         KeyName::end,
            KeyName::insert,  KeyName::del,       KeyName::keypad_begin,
        };
        TerminalKey key = named_key(kKeypadKeys[code - kKeypadLeft]);
        key.keypad = true;  // its digit, for a code typed with Alt
        return key;
    }
    // A key of the protocol without a name here is still reported as a key, not taken for a
    // character.
    if (code >= kFirstPrivateUse && code <= kLastPrivateUse) {
        return named_key(KeyName::other);
    }
    return std::nullopt;
}

// ASCII and Latin-1 letters whose capital lies 0x20 below. 0xF7 is the division sign, and 0xFF is
// left out because 0x20 below it stands ß, not its capital.
constexpr bool is_lower_case_letter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

// The character a key types when the terminal sends no text for it: letters follow Shift
// and Caps Lock; another key with Shift types its shifted key, unknown when not reported.
char32_t typed_by(char32_t key, char32_t shifted, bool shift, bool caps_lock) {
    if (is_lower_case_letter(key)) {
        // Shift and Caps Lock cancel each other: a (0x61) becomes A (0x41) with either one and
        // stays a with both.
        return shift != caps_lock ? key - 0x20 : key;
    }
    if (shift) {
        // Zero stands for no known text, and the caller then adds none.
        return is_text_code_point(shifted) ? shifted : 0;
    }
    return key;
}

}  // namespace

std::optional<TerminalKey> decode_kitty_key(const EscapeSequence& sequence) {
    // The key field has subfields: the key, its shifted character and its key on the base layout.
    // CSI 97:65;2u is a with Shift and no text field, so typed_by makes it A.
    constexpr std::size_t kKeyField = 0;
    constexpr std::size_t kModifierField = 1;
    constexpr std::size_t kTextField = 2;
    const std::uint32_t code = sequence.value(kKeyField, 0);
    const bool has_text = sequence.field_count() > kTextField;

    TerminalKey key;
    // Goes first so that Tab, Enter, Escape and Backspace, which have ordinary control codes,
    // become named keys.
    if (const auto functional = functional_key(code)) {
        key = *functional;
    } else if (code == 0 && has_text) {
        key = named_key(KeyName::character);  // text without a known key
    } else if (is_text_code_point(code)) {
        key = named_key(KeyName::character);
        key.base = code;
        key.base_layout = sequence.value(kKeyField, 2);
    } else {
        return std::nullopt;
    }
    // Applied after the branches above, which replace the whole key and would lose the modifiers.
    if (!apply_modifier_field(sequence, kModifierField, key)) {
        return std::nullopt;
    }
    // Functional and keypad keys are complete at this point; a text field sent with them is not
    // read.
    if (key.name != KeyName::character || key.keypad) {
        return key;
    }
    if (has_text) {
        for (std::size_t i = 0; i < sequence.subfield_count(kTextField); ++i) {
            // One key may type several code points; an invalid one is skipped without rejecting
            // the key.
            if (const std::uint32_t c = sequence.value(kTextField, i); is_text_code_point(c)) {
                key.add_text(c);
            }
        }
    } else {
        // Code 0 needs a text field to get this far, so key.base holds a real character in this
        // branch.
        const bool caps_lock = decode_modifiers(sequence.value(kModifierField, 0)).caps_lock;
        const char32_t typed =
            typed_by(key.base, sequence.value(kKeyField, 1), key.modifiers.shift, caps_lock);
        if (typed != 0) {
            key.add_text(typed);
        }
    }
    return key;
}

}  // namespace terminal
