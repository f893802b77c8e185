/*
 * Turns raw key bytes into key events. feed joins bytes into key codes and hands each code to key,
 * which tries modifiers and locks first, then console switches and the boot symbol, then the
 * keypad, the named PC keys and last the character keys. The first step that recognises the code
 * ends the search, so later steps rely on the earlier ones having declined. Held keys, modifier
 * counts, locks, a waiting accent and a half-received code stay in the object between calls, so
 * bytes must be fed in the order they arrived.
 */
#include "terminal/keycode_translator.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace terminal {

namespace {

using console::KeyAction;
using namespace std::string_view_literals;

// The key codes of the PC keyboard's keys, as the Linux console numbers them.
namespace key_code {
inline constexpr unsigned escape = 1;
inline constexpr unsigned backspace = 14;
inline constexpr unsigned tab = 15;
inline constexpr unsigned enter = 28;
inline constexpr unsigned keypad_star = 55;
inline constexpr unsigned f1 = 59;
inline constexpr unsigned f10 = 68;
inline constexpr unsigned num_lock = 69;
inline constexpr unsigned scroll_lock = 70;
inline constexpr unsigned keypad_7 = 71;  // the keypad's block of digits and dot begins
inline constexpr unsigned keypad_minus = 74;
inline constexpr unsigned keypad_plus = 78;
inline constexpr unsigned keypad_dot = 83;  // … and ends
inline constexpr unsigned f11 = 87;
inline constexpr unsigned f12 = 88;
inline constexpr unsigned keypad_enter = 96;
inline constexpr unsigned keypad_slash = 98;
inline constexpr unsigned print_screen = 99;  // SysRq with Alt
inline constexpr unsigned home = 102;
inline constexpr unsigned up = 103;
inline constexpr unsigned page_up = 104;
inline constexpr unsigned left = 105;
inline constexpr unsigned right = 106;
inline constexpr unsigned end = 107;
inline constexpr unsigned down = 108;
inline constexpr unsigned page_down = 109;
inline constexpr unsigned insert = 110;
inline constexpr unsigned del = 111;
inline constexpr unsigned keypad_equal = 117;
inline constexpr unsigned pause = 119;
inline constexpr unsigned keypad_comma = 121;
}  // namespace key_code

// The bytes of keycode mode: bit 7 set when the key goes up; a key code from 128 comes as
// a byte 0 (or 128), then its high and its low seven bits, each with bit 7 set.
constexpr std::uint8_t released_bit = 0x80;
constexpr std::uint8_t code_bits = 0x7F;
constexpr unsigned high_code_shift = 7;

// The keys that keep their PC meaning whatever the keymap binds to them.
std::optional<KeyName> pc_key_of(unsigned code) {
    switch (code) {
        case key_code::escape:
            return KeyName::escape;
        case key_code::backspace:
            return KeyName::backspace;
        case key_code::tab:
            return KeyName::tab;
        // Both Enter keys end here, because keypad_key declines code 96.
        case key_code::enter:
        case key_code::keypad_enter:
            return KeyName::enter;
        case key_code::f11:
            return KeyName::f11;
        case key_code::f12:
            return KeyName::f12;
        case key_code::num_lock:
            return KeyName::num_lock;
        case key_code::scroll_lock:
            return KeyName::scroll_lock;
        case key_code::print_screen:
            return KeyName::print_screen;
        case key_code::pause:
            return KeyName::pause;
        case key_code::home:
            return KeyName::home;
        case key_code::up:
            return KeyName::up;
        case key_code::page_up:
            return KeyName::page_up;
        case key_code::left:
            return KeyName::left;
        case key_code::right:
            return KeyName::right;
        case key_code::end:
            return KeyName::end;
        case key_code::down:
            return KeyName::down;
        case key_code::page_down:
            return KeyName::page_down;
        case key_code::insert:
            return KeyName::insert;
        case key_code::del:
            return KeyName::del;
        default:
            break;
    }
    // F1 to F10 have consecutive codes, so 59 gives function key 1 and 68 gives 10; F11 and F12
    // lie apart and are cases above.
    if (code >= key_code::f1 && code <= key_code::f10) {
        return function_key(static_cast<int>(code - key_code::f1) + 1);
    }
    // With no name found, key goes on to character_key.
    return std::nullopt;
}

// The keypad's digits and dot without Num Lock: the cursor keys printed below them.
constexpr std::array<KeyName, key_code::keypad_dot - key_code::keypad_7 + 1> kKeypadCursorKeys{
    KeyName::home,         KeyName::up,     KeyName::page_up, KeyName::other, KeyName::left,
    KeyName::keypad_begin, KeyName::right,  KeyName::other,   KeyName::end,   KeyName::down,
    KeyName::page_down,    KeyName::insert, KeyName::del,
};
// Indexed like the table above by the code less keypad_7: code 79 gives index 8, the digit 1 here
// and End there. Minus and plus hold places 3 and 7 just to keep the rest aligned; keypad_key
// picks those two by their codes.
constexpr std::u32string_view kKeypadDigits = U"789-456+1230.";

// The character keys of the main block on the standard PC layout, by key code: what
// Ctrl and Alt codes are looked up by when the keymap's own character has none.
constexpr std::u32string_view kStandardLayout =
    U"\0\0"
    U"1234567890-=\0\0"
    U"qwertyuiop[]\0\0"
    U"asdfghjkl;'`\0\\"
    U"zxcvbnm,./\0\0\0 "sv;

// Latin-1 characters of the keymap are their own code points.
std::optional<char32_t> character_of(Keysym sym) {
    if (sym.is_unicode()) {
        return sym.unicode();
    }
    // Both kinds carry the character as their value; they differ in that typed_by lets Caps Lock
    // act on letters. Other kinds, such as dead keys, give no character here.
    if (sym.is(keysym::Type::latin) || sym.is(keysym::Type::letter)) {
        return sym.value();
    }
    return std::nullopt;
}

}  // namespace

// The caller supplies the lock states to start from. Keys start as up, so a key already held at
// this moment is unknown and its release is dropped.
KeycodeTranslator::KeycodeTranslator(ConsoleKeymap keymap, KeyboardLocks locks)
    : keymap_(std::move(keymap)), locks_(locks) {}

// A byte whose low seven bits are zero opens a three-byte code, and the next two bytes belong to
// it whatever they contain. The partial code outlives the call, so a sequence may be split between
// two reads.
KeycodeInput KeycodeTranslator::feed(std::span<const std::uint8_t> bytes) {
    KeycodeInput out;
    for (const std::uint8_t byte : bytes) {
        if (partial_length_ == 0 && (byte & code_bits) != 0) {
            key(byte & code_bits, (byte & released_bit) == 0, out);
        } else if (partial_length_ < partial_.size()) {
            partial_[partial_length_++] = byte;
        } else {
            // The first byte alone tells the direction; bit 7 of the other two is masked off. For
            // example 0x00, 0x81, 0x85 gives (1 << 7) | 5 = 133 going down, and 0x80 in front
            // would make it going up.
            const unsigned code =
                (static_cast<unsigned>(partial_[1] & code_bits) << high_code_shift) |
                (byte & code_bits);
            partial_length_ = 0;
            key(code, (partial_[0] & released_bit) == 0, out);
        }
    }
    return out;
}

// Clears the key bits and the modifier counts together, since a count left behind would have no
// release to bring it down again. The waiting accent goes too, while the locks and a partly
// received code stay.
void KeycodeTranslator::forget_held_keys() {
    down_.reset();
    modifier_keys_down_.fill(0);
    accent_ = 0;
}

// Folds the left, right and general variants of a modifier into one flag, but keeps AltGr apart
// from Alt because character_key and keypad_key treat them differently.
KeycodeTranslator::Held KeycodeTranslator::held() const {
    const auto any = [this](std::initializer_list<unsigned> bits) {
        return std::ranges::any_of(bits,
                                   [this](unsigned bit) { return modifier_keys_down_[bit] != 0; });
    };
    return {any({keysym::shift_bit, keysym::shift_left_bit, keysym::shift_right_bit}),
            any({keysym::altgr_bit}),
            any({keysym::ctrl_bit, keysym::ctrl_left_bit, keysym::ctrl_right_bit}),
            any({keysym::alt_bit})};
}

// The table of the modifier keys held: each kind has a bit of its own.
unsigned KeycodeTranslator::table_of() const {
    // Two keys of the same kind set one bit, so the table stays the same until the last of them
    // goes up. Left and right variants that the keymap tells apart select different tables.
    unsigned table = 0;
    for (unsigned bit = 0; bit < modifier_keys_down_.size(); ++bit) {
        if (modifier_keys_down_[bit] != 0) {
            table |= 1U << bit;
        }
    }
    return table;
}

// Right Alt is AltGr in most keymaps; where it types nothing it is the PC's Alt.
console::Modifiers KeycodeTranslator::modifiers() const {
    const Held now = held();
    return {now.shift, now.ctrl, now.alt || now.altgr};
}

void KeycodeTranslator::key(unsigned code, bool down, KeycodeInput& out) {
    // This check must come before down_ is indexed, as the bitset's operator does not check its
    // range. Such codes are not tracked, so their automatic repeats are reported as further
    // presses.
    if (code >= keysym::key_codes) {
        // Beyond any keymap: still a key going down.
        TerminalKey other = named_key(KeyName::other, modifiers());
        other.action = down ? KeyAction::press : KeyAction::release;
        out.keys.push_back(other);
        return;
    }
    if (!down && !down_[code]) {
        return;  // went down on another console
    }
    // Worked out from the old state of the key, so down_ may be updated only afterwards; the other
    // way round, a first press would look like a repeat.
    const KeyAction action = !down         ? KeyAction::release
                             : down_[code] ? KeyAction::repeat
                                           : KeyAction::press;
    down_[code] = down;
    // Modifiers and locks are recognised by the plain table, not the one now selected. A modifier
    // key thus means the same on its release as on its press, even if other modifiers changed in
    // between, and its count comes back down.
    const Keysym plain = keymap_.entry(0, code);
    if (modifier_key(plain, action, out) || lock_key(code, plain, action, out)) {
        return;
    }
    // Looked up after modifier_key had its turn, so the table reflects the modifiers held when
    // this key moved.
    const Keysym bound = keymap_.entry(table_of(), code);
    if (action == KeyAction::press) {
        std::optional<ConsoleSwitch> to;
        if (bound.is(keysym::Type::console)) {
            // The keymap counts consoles from 0 and ConsoleSwitch from 1, so value 0 asks for
            // console 1.
            to = ConsoleSwitch{ConsoleSwitch::To::number, bound.value() + 1};
        } else if (bound.raw == keysym::make(keysym::Type::special, keysym::previous_console)) {
            to = ConsoleSwitch{ConsoleSwitch::To::previous, 0};
        } else if (bound.raw == keysym::make(keysym::Type::special, keysym::next_console)) {
            to = ConsoleSwitch{ConsoleSwitch::To::next, 0};
        }
        // The switching key itself adds no event to the keys, and being forgotten as well, its own
        // release is dropped later.
        if (to) {
            out.console_switch = to;
            // Whatever goes up from now on goes up on the other console.
            forget_held_keys();
            return;
        }
    }
    if (bound.raw == keysym::make(keysym::Type::special, keysym::boot)) {
        // Ctrl+Alt+Del reaches nobody while the program has the keyboard.
        TerminalKey nothing = named_key(KeyName::other, modifiers());
        nothing.action = action;
        out.keys.push_back(nothing);
        return;
    }
    // Goes before the named keys and characters because the keypad depends on Num Lock and Shift
    // rather than on what the keymap binds.
    if (keypad_key(code, action, out)) {
        return;
    }
    if (const auto name = pc_key_of(code)) {
        TerminalKey key = named_key(*name, modifiers());
        key.action = action;
        out.keys.push_back(key);
        return;
    }
    character_key(code, action, out);
}

// Returns false, with nothing changed, for a symbol that is no modifier or whose value would index
// past the counts.
bool KeycodeTranslator::modifier_key(Keysym plain, KeyAction action, KeycodeInput& out) {
    if (!plain.is(keysym::Type::modifier) || plain.value() >= modifier_keys_down_.size()) {
        return false;
    }
    // Counts keys instead of keeping a flag: with two keys bound to the same modifier, letting one
    // go takes the count from 2 to 1 and the modifier still holds. A repeat leaves the count
    // alone, and the test for zero keeps it from wrapping to 255.
    std::uint8_t& count = modifier_keys_down_[plain.value()];
    if (action == KeyAction::press) {
        ++count;
    } else if (action == KeyAction::release && count > 0) {
        --count;
    }
    // AltGr and the modifiers without a case below are reported as Alt.
    KeyName name = KeyName::alt;
    switch (plain.value()) {
        case keysym::shift_bit:
        case keysym::shift_left_bit:
        case keysym::shift_right_bit:
            name = KeyName::shift;
            break;
        case keysym::ctrl_bit:
        case keysym::ctrl_left_bit:
        case keysym::ctrl_right_bit:
            name = KeyName::ctrl;
            break;
        default:
            break;
    }
    // Read after the count changed, so a press of Ctrl already carries Ctrl, and its release
    // carries it only if another Ctrl key is still down.
    TerminalKey key = named_key(name, modifiers());
    key.action = action;
    out.keys.push_back(key);
    return true;
}

// Num Lock and Scroll Lock are found by their key codes, Caps Lock by its symbol in the plain
// table, so it follows the keymap when that moves it to another key.
bool KeycodeTranslator::lock_key(unsigned code, Keysym plain, KeyAction action, KeycodeInput& out) {
    KeyName name = KeyName::other;
    bool KeyboardLocks::*lock = nullptr;
    if (code == key_code::num_lock) {
        name = KeyName::num_lock;
        lock = &KeyboardLocks::num_lock;
    } else if (code == key_code::scroll_lock) {
        name = KeyName::scroll_lock;
        lock = &KeyboardLocks::scroll_lock;
    } else if (plain.raw == keysym::make(keysym::Type::special, keysym::caps_toggle) ||
               plain.raw == keysym::make(keysym::Type::special, keysym::caps_on)) {
        name = KeyName::caps_lock;
        lock = &KeyboardLocks::caps_lock;
    } else {
        return false;
    }
    const console::Modifiers now = modifiers();
    // With Ctrl, Num Lock is the halt and Scroll Lock the break: no lock changes then.
    const bool special = now.ctrl && name != KeyName::caps_lock;
    // Only the first press turns the lock; a repeat would otherwise make it flicker while the key
    // is held. The flag tells the caller that the state returned by locks() is new.
    if (action == KeyAction::press && !special) {
        locks_.*lock = !(locks_.*lock);
        out.locks_changed = true;
    }
    TerminalKey key = named_key(name, now);
    key.action = action;
    out.keys.push_back(key);
    return true;
}

bool KeycodeTranslator::keypad_key(unsigned code, KeyAction action, KeycodeInput& out) {
    TerminalKey key;
    const Held now = held();
    // Minus and plus have codes inside the block of digits, 74 and 78, but do not depend on Num
    // Lock, so they go to the switch below.
    if (code >= key_code::keypad_7 && code <= key_code::keypad_dot &&
        code != key_code::keypad_minus && code != key_code::keypad_plus) {
        const std::size_t at = code - key_code::keypad_7;
        char32_t c = kKeypadDigits[at];
        if (code == key_code::keypad_dot &&
            keymap_.entry(0, code).raw == keysym::make(keysym::Type::pad, keysym::pad_comma)) {
            c = U',';
        }
        // Alt with the digits composes a code, whatever Num Lock says; Shift turns Num
        // Lock round, as on the PC.
        if ((now.alt && c != U'.' && c != U',') || locks_.num_lock != now.shift) {
            key = keypad_character(c);
        } else {
            key = named_key(kKeypadCursorKeys[at]);
        }
    } else {
        switch (code) {
            case key_code::keypad_star:
                key = keypad_character(U'*');
                break;
            case key_code::keypad_minus:
                key = keypad_character(U'-');
                break;
            case key_code::keypad_plus:
                key = keypad_character(U'+');
                break;
            case key_code::keypad_slash:
                key = keypad_character(U'/');
                break;
            case key_code::keypad_equal:
                key = keypad_character(U'=');
                break;
            case key_code::keypad_comma:
                key = keypad_character(U',');
                break;
            default:
                return false;
        }
    }
    // Set last, because each branch above assigns a whole new key and would overwrite it.
    key.modifiers = modifiers();
    key.action = action;
    // A key going up types nothing.
    if (action == KeyAction::release) {
        key.text_length = 0;
    }
    out.keys.push_back(key);
    return true;
}

std::optional<char32_t> KeycodeTranslator::typed_by(unsigned table, unsigned code) const {
    Keysym sym = keymap_.entry(table, code);
    // Caps Lock acts by flipping the Shift bit of the table, so Shift and Caps Lock together give
    // the unshifted letter again. Without a table for the flipped set, the symbol already found
    // stands.
    if (sym.is(keysym::Type::letter) && locks_.caps_lock) {
        const unsigned shifted = table ^ (1U << keysym::shift_bit);
        if (keymap_.has_table(shifted)) {
            sym = keymap_.entry(shifted, code);
        }
    }
    return character_of(sym);
}

char32_t KeycodeTranslator::base_of(unsigned code) const {
    return character_of(keymap_.entry(0, code)).value_or(0);
}

// Adds the text for a character, joined with a waiting accent. An accent the keymap can combine
// with c gives one character; a space or the accent's own character gives the accent alone;
// otherwise both are typed, the accent first. The accent is used up in each case.
void KeycodeTranslator::type(TerminalKey& key, char32_t c) {
    if (accent_ == 0) {
        key.add_text(c);
        return;
    }
    const char32_t accent = std::exchange(accent_, 0);
    if (const auto composed = keymap_.compose(accent, c)) {
        key.add_text(*composed);
    } else if (c == U' ' || c == accent) {
        key.add_text(accent);
    } else {
        key.add_text(accent);
        key.add_text(c);
    }
}

void KeycodeTranslator::character_key(unsigned code, KeyAction action, KeycodeInput& out) {
    const Held now = held();
    TerminalKey key = named_key(KeyName::character, modifiers());
    key.action = action;
    key.base = base_of(code);
    // The layout string starts at code 0, so code 16 gives q and code 30 gives a; codes beyond its
    // end give 0.
    key.base_layout = code < kStandardLayout.size() ? kStandardLayout[code] : 0;
    // Leaves before the accent is touched: the release of the dead key itself comes before the
    // next character and must not use it up.
    if (action == KeyAction::release) {
        out.keys.push_back(key);
        return;
    }
    const unsigned table = table_of();
    const Keysym bound = keymap_.entry(table, code);
    // AltGr types where the keymap gives it a character of its own; else it is the PC's
    // right Alt.
    const bool altgr_types =
        now.altgr && typed_by(table, code) &&
        typed_by(table, code) != typed_by(table & ~(1U << keysym::altgr_bit), code);
    // With Ctrl or Alt held the event carries only the base characters and no text, and a waiting
    // accent goes on waiting.
    const bool typing = !now.ctrl && !now.alt && (!now.altgr || altgr_types);
    if (typing && (bound.is(keysym::Type::dead) || bound.is(keysym::Type::dead_unicode))) {
        const char32_t dead =
            bound.is(keysym::Type::dead) ? dead_key_accent(bound.value()) : bound.value();
        // The dead key is reported without text and its accent kept for type to use on the next
        // character.
        if (accent_ == 0) {
            accent_ = dead;
        } else {
            // A second dead key goes with the first as a character would.
            const char32_t pending = std::exchange(accent_, 0);
            // Unlike in type, the result keeps waiting: a composed accent replaces the first, the
            // same accent twice remains one, and only an unrelated pair types the first and holds
            // the second.
            if (const auto composed = keymap_.compose(pending, dead)) {
                accent_ = *composed;
            } else if (dead == pending) {
                accent_ = pending;
            } else {
                key.add_text(pending);
                accent_ = dead;
            }
        }
        out.keys.push_back(key);
        return;
    }
    if (typing) {
        if (const auto c = typed_by(table, code)) {
            // What AltGr types is a plain character, not Alt with the key.
            key.modifiers.alt = false;
            type(key, *c);
        }
    }
    out.keys.push_back(key);
}

}  // namespace terminal
