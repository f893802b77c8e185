#include "terminal/pc_key_map.h"

#include <array>
#include <optional>
#include <string_view>

#include "console/pc_key_codes.h"
#include "terminal/cp437.h"

namespace terminal {

namespace {

using console::KeyAction;
using console::KeyEvent;
using console::Modifiers;
using console::PcKey;
using console::PhysicalKey;

// The first member is zero and the code goes in the second, which tells these keys from those that
// type a character.
constexpr PcKey extended(std::uint8_t code) {
    return PcKey{0, code};
}
constexpr PcKey character(std::uint8_t code) {
    return PcKey{code, 0};
}

namespace pc_key = console::pc_key;

// What a key gives alone and with each modifier.
struct KeyCodes {
    PhysicalKey physical = PhysicalKey::other;
    // An empty code means that the key with this modifier still makes an event but delivers
    // nothing.
    std::optional<PcKey> plain;
    std::optional<PcKey> shift;
    std::optional<PcKey> ctrl;
    std::optional<PcKey> alt;
};

constexpr KeyCodes nothing_from(PhysicalKey physical) {
    return {physical, {}, {}, {}, {}};
}

constexpr KeyCodes extended_codes(PhysicalKey physical, std::uint8_t plain, std::uint8_t ctrl,
                                  std::uint8_t alt) {
    // Shift leaves the cursor block's keys as they are.
    return {physical, extended(plain), extended(plain), extended(ctrl), extended(alt)};
}

// The number must stay within 1 to 12. All four columns are filled, so a function key delivers a
// code with Shift, Ctrl or Alt too.
constexpr KeyCodes function_key_codes(int number) {  // F1 = 1 … F12 = 12
    return {PhysicalKey::other, extended(pc_key::function_key(number)),
            extended(pc_key::shift_function_key(number)),
            extended(pc_key::ctrl_function_key(number)),
            extended(pc_key::alt_function_key(number))};
}

KeyCodes codes_of(KeyName name) {
    switch (name) {
        case KeyName::enter:
            return {PhysicalKey::other, character(pc_key::enter), character(pc_key::enter),
                    character(pc_key::ctrl_enter), extended(pc_key::alt_enter)};
        case KeyName::tab:
            return {PhysicalKey::other, character(pc_key::tab), extended(pc_key::shift_tab),
                    extended(pc_key::ctrl_tab), extended(pc_key::alt_tab)};
        case KeyName::backspace:
            return {PhysicalKey::other, character(pc_key::backspace), character(pc_key::backspace),
                    character(pc_key::ctrl_backspace), extended(pc_key::alt_backspace)};
        case KeyName::escape:
            return {PhysicalKey::other, character(pc_key::escape), character(pc_key::escape),
                    character(pc_key::escape), extended(pc_key::alt_escape)};
        case KeyName::up:
            return extended_codes(PhysicalKey::other, pc_key::up, pc_key::ctrl_up, pc_key::alt_up);
        case KeyName::down:
            return extended_codes(PhysicalKey::other, pc_key::down, pc_key::ctrl_down,
                                  pc_key::alt_down);
        case KeyName::left:
            return extended_codes(PhysicalKey::other, pc_key::left, pc_key::ctrl_left,
                                  pc_key::alt_left);
        case KeyName::right:
            return extended_codes(PhysicalKey::other, pc_key::right, pc_key::ctrl_right,
                                  pc_key::alt_right);
        case KeyName::home:
            return extended_codes(PhysicalKey::other, pc_key::home, pc_key::ctrl_home,
                                  pc_key::alt_home);
        case KeyName::end:
            return extended_codes(PhysicalKey::other, pc_key::end, pc_key::ctrl_end,
                                  pc_key::alt_end);
        case KeyName::page_up:
            return extended_codes(PhysicalKey::other, pc_key::page_up, pc_key::ctrl_page_up,
                                  pc_key::alt_page_up);
        case KeyName::page_down:
            return extended_codes(PhysicalKey::other, pc_key::page_down, pc_key::ctrl_page_down,
                                  pc_key::alt_page_down);
        case KeyName::insert:
            return extended_codes(PhysicalKey::insert, pc_key::insert, pc_key::ctrl_insert,
                                  pc_key::alt_insert);
        case KeyName::del:
            return extended_codes(PhysicalKey::other, pc_key::del, pc_key::ctrl_delete,
                                  pc_key::alt_delete);
        case KeyName::print_screen:
            // Only Ctrl has a code: alone, with Shift or with Alt the key delivers nothing and is
            // known by its physical key.
            return {PhysicalKey::print_screen, {}, {}, extended(pc_key::ctrl_print_screen), {}};
        case KeyName::caps_lock:
            return nothing_from(PhysicalKey::caps_lock);
        case KeyName::num_lock:
            return nothing_from(PhysicalKey::num_lock);
        case KeyName::scroll_lock:
            return nothing_from(PhysicalKey::scroll_lock);
        case KeyName::pause:
            return nothing_from(PhysicalKey::pause);
        case KeyName::shift:
            return nothing_from(PhysicalKey::shift);
        case KeyName::ctrl:
            return nothing_from(PhysicalKey::ctrl);
        case KeyName::alt:
            return nothing_from(PhysicalKey::alt);
        case KeyName::character:
        case KeyName::keypad_begin:
        case KeyName::other:
            return nothing_from(PhysicalKey::other);
        // Relies on f1 and the function keys after it being consecutive in KeyName: f10 lies 9
        // after f1, so it gives number 10. A name added to KeyName without a case of its own would
        // also land here and be given a function key's number.
        default:
            return function_key_codes(static_cast<int>(name) - static_cast<int>(KeyName::f1) + 1);
    }
}

// The strongest modifier decides alone, and an empty column is not replaced by a weaker one:
// Ctrl+Alt+Print Screen reads the Alt column and delivers nothing, although the Ctrl column has a
// code.
std::optional<PcKey> choose(const KeyCodes& codes, const Modifiers& modifiers) {
    if (modifiers.alt) {
        return codes.alt;
    }
    if (modifiers.ctrl) {
        return codes.ctrl;
    }
    return modifiers.shift ? codes.shift : codes.plain;
}

// Changes only A to Z, so 'A' (65) becomes 97; accented and non-Latin letters come back as they
// are.
constexpr char32_t lower_ascii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

// Alt with a key of the main block: the key's PC scan code.
std::optional<PcKey> alt_code(char32_t key) {
    // A character's place in its string is its offset from the row's first code, so the order
    // within each string matters: 'e' is at index 2 of the first row and gives alt_top_row + 2.
    // The strings and kRowStarts must also stay in the same row order.
    constexpr std::array<std::u32string_view, 3> kRows = {U"qwertyuiop[]", U"asdfghjkl;'`",
                                                          U"zxcvbnm,./"};
    constexpr std::array<std::uint8_t, 3> kRowStarts = {pc_key::alt_top_row, pc_key::alt_middle_row,
                                                        pc_key::alt_bottom_row};
    const char32_t c = lower_ascii(key);
    for (std::size_t row = 0; row < kRows.size(); ++row) {
        if (const auto at = kRows[row].find(c); at != std::u32string_view::npos) {
            return extended(static_cast<std::uint8_t>(kRowStarts[row] + at));
        }
    }
    // The digits count from a start of their own, with '0' after '9': '1' is offset 0, '0' is
    // offset 9 and '=' is offset 11.
    constexpr std::u32string_view kDigitRow = U"1234567890-=";
    if (const auto at = kDigitRow.find(c); at != std::u32string_view::npos) {
        return extended(static_cast<std::uint8_t>(pc_key::alt_digit_row + at));
    }
    if (c == U'\\') {
        return extended(pc_key::alt_backslash);
    }
    return std::nullopt;
}

// Ctrl with a key of the main block: a control character, where the PC has one.
std::optional<PcKey> ctrl_code(char32_t key) {
    const char32_t c = lower_ascii(key);
    if (c >= U'a' && c <= U'z') {
        // Letters count on from Ctrl+A whatever their case: 'C' is lowered to 'c', 2 after 'a',
        // and gives the code of Ctrl+A plus 2.
        return character(static_cast<std::uint8_t>(pc_key::ctrl('A') + (c - U'a')));
    }
    switch (c) {
        case U'[':
            return character(pc_key::escape);
        case U'\\':
            return character(pc_key::ctrl_backslash);
        case U']':
            return character(pc_key::ctrl_right_bracket);
        // Both characters are accepted for one code, so the result is the same whether the base is
        // reported as the digit or as the caret. The pairs below work alike.
        case U'6':
        case U'^':
            return character(pc_key::ctrl_caret);
        case U'-':
        case U'_':
            return character(pc_key::ctrl_underscore);
        case U'2':
        case U'@':
            // The one combination here that gives an extended code instead of a character.
            return extended(pc_key::ctrl_two);
        case U' ':
            return character(pc_key::space);
        default:
            return std::nullopt;
    }
}

std::optional<PcKey> modified_character(const TerminalKey& key) {
    // Without this, Alt with the keypad's 5 would find '5' in the digit row and deliver that key's
    // code.
    if (key.keypad) {
        return std::nullopt;
    }
    // Alt is tested first, so Ctrl+Alt+C is looked up as Alt+C and its Ctrl code is not
    // considered.
    const auto lookup = key.modifiers.alt ? alt_code : ctrl_code;
    auto code = lookup(key.base);
    // The second character is tried only when the first has no code, and 0 means there is none. A
    // Cyrillic letter with 'c' as its base_layout thus still gives Ctrl+C, while a base of 'a'
    // wins over a base_layout of 'q'.
    if (!code && key.base_layout != 0) {
        code = lookup(key.base_layout);
    }
    return code;
}

// Appends at least one event on every path, which map() relies on when it puts a composed
// character into the last event.
void map_character(const TerminalKey& key, std::vector<KeyEvent>& out) {
    // The keypad's asterisk shares its key with Print Screen.
    const bool print_screen = key.keypad && key.base == U'*';
    const PhysicalKey physical = print_screen ? PhysicalKey::print_screen : PhysicalKey::other;
    const auto event = [&](std::optional<PcKey> delivers) {
        out.push_back(KeyEvent{key.action, physical, key.modifiers, delivers});
    };
    const Modifiers& modifiers = key.modifiers;
    if (key.action == KeyAction::release) {
        // With Ctrl or Alt the asterisk key acts as Print Screen and takes its codes from the
        // table; alone or with Shift it falls through to the last branch and types its text.
        event(std::nullopt);
    } else if (print_screen && (modifiers.ctrl || modifiers.alt)) {
        event(choose(codes_of(KeyName::print_screen), modifiers));
    } else if (modifiers.alt || modifiers.ctrl) {
        event(modified_character(key));
    } else {
        bool delivered = false;
        // One event is added for each character that code page 437 has, so a key that types two
        // such characters gives two events with the same action.
        for (const char32_t c : key.typed()) {
            // Control characters and DEL are dropped before the conversion, so typed text cannot
            // deliver them; those codes come from the named keys and from ctrl_code.
            const auto byte = c < 0x20 || c == 0x7F ? std::nullopt : cp437_from_unicode(c);
            if (byte) {
                event(character(*byte));
                delivered = true;
            }
        }
        // Text that is empty or has no character in the code page still has to show the key going
        // down, so one event without a code is added.
        if (!delivered) {
            event(std::nullopt);
        }
    }
}

void map_named(const TerminalKey& key, std::vector<KeyEvent>& out) {
    const KeyCodes codes = codes_of(key.name);
    // A release keeps its physical key and modifiers but delivers no code, so the character is not
    // typed a second time.
    const auto delivers =
        key.action == KeyAction::release ? std::nullopt : choose(codes, key.modifiers);
    out.push_back(KeyEvent{key.action, codes.physical, key.modifiers, delivers});
}

// The digit of a key of the numeric keypad, with Num Lock on or off.
std::optional<std::uint8_t> keypad_digit(const TerminalKey& key) {
    // The cursor keys have the same names on and off the keypad, so this flag alone keeps the
    // separate Home key from counting as a 7.
    if (!key.keypad) {
        return std::nullopt;
    }
    if (key.name == KeyName::character) {
        if (key.base >= U'0' && key.base <= U'9') {
            return static_cast<std::uint8_t>(key.base - U'0');
        }
        return std::nullopt;
    }
    // The keys of the digits 0 … 9 without Num Lock.
    constexpr std::array kDigitKeys = {
        KeyName::insert,       KeyName::end,   KeyName::down, KeyName::page_down, KeyName::left,
        KeyName::keypad_begin, KeyName::right, KeyName::home, KeyName::up,        KeyName::page_up};
    // The index in the array is the digit itself: keypad_begin is at index 5 and gives 5. Keypad
    // keys that are not listed, such as del, give no digit.
    for (std::size_t digit = 0; digit < kDigitKeys.size(); ++digit) {
        if (kDigitKeys[digit] == key.name) {
            return static_cast<std::uint8_t>(digit);
        }
    }
    return std::nullopt;
}

AltKeypadComposer::Event composer_event(const TerminalKey& key) {
    // Tested before the names, because without Num Lock a keypad digit is called up or home and
    // would be classed as other below. The test is whether a digit exists, so 0 counts as well.
    if (const auto digit = keypad_digit(key)) {
        return {AltKeypadComposer::Key::keypad_digit, key.action, *digit};
    }
    switch (key.name) {
        case KeyName::alt:
            return {AltKeypadComposer::Key::alt, key.action};
        case KeyName::shift:
        case KeyName::ctrl:
        case KeyName::caps_lock:
        case KeyName::num_lock:
        case KeyName::scroll_lock:
            return {AltKeypadComposer::Key::modifier, key.action};
        default:
            return {AltKeypadComposer::Key::other, key.action};
    }
}

}  // namespace

void PcKeyMapper::map(const TerminalKey& key, std::vector<KeyEvent>& out) {
    // Releases are passed on as well as presses, since the composer acts on Alt going up.
    const AltKeypadComposer::Outcome composed = alt_keypad_.take(composer_event(key));
    if (composed.taken) {
        // Still a key going down (or up), but it types nothing itself.
        out.push_back(KeyEvent{key.action, PhysicalKey::other, key.modifiers, std::nullopt});
        return;
    }
    map_key(key, out);
    // This must follow map_key, which appends the event that is changed here; any code that event
    // had is replaced.
    if (composed.code && !out.empty()) {
        // Alt going up types the character.
        out.back().delivers = character(*composed.code);
    }
}

void PcKeyMapper::map_key(const TerminalKey& key, std::vector<KeyEvent>& out) {
    if (key.name == KeyName::character) {
        map_character(key, out);
        return;
    }
    for (std::size_t i = 0; i < kSpecialKeyStandIns.size(); ++i) {
        if (key.name != kSpecialKeyStandIns[i].key) {
            continue;
        }
        // The flag counts as much as Ctrl: after Ctrl+F12 goes down and Ctrl is let go, a repeat
        // of F12 is still Scroll Lock, and so is its release, which then clears the flag. The next
        // F12 without Ctrl is a plain F12 again.
        const bool stands_in = standing_in_[i] || key.modifiers.ctrl;
        standing_in_[i] = stands_in && key.action != KeyAction::release;
        if (stands_in) {
            // Only the name changes in the copy. The modifiers stay, so F10 with Ctrl held picks
            // Print Screen's Ctrl code, while a repeat after Ctrl went up delivers nothing.
            TerminalKey special = key;
            special.name = kSpecialKeyStandIns[i].stands_for;
            map_named(special, out);
            return;
        }
    }
    map_named(key, out);
}

}  // namespace terminal
