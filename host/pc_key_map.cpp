#include "host/pc_key_map.h"

#include <optional>
#include <string_view>

#include "host/cp437.h"

namespace host {

namespace {

using console::KeyAction;
using console::KeyEvent;
using console::Modifiers;
using console::PcKey;
using console::PhysicalKey;

constexpr PcKey extended(std::uint8_t code) {
    return PcKey{0, code};
}
constexpr PcKey character(std::uint8_t code) {
    return PcKey{code, 0};
}

constexpr std::uint8_t kCtrlPrintScreen = 114;
constexpr std::uint8_t kCtrlTwo = 3;  // Ctrl+2 (Ctrl+@), the key of the character 0

// What a key gives alone and with each modifier.
struct KeyCodes {
    // Stays other unless the key has an identity of its own in PhysicalKey.
    PhysicalKey physical = PhysicalKey::other;
    // An empty entry still leads to an event, one that delivers no code.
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

// F1 to F10 and F11 to F12 lie in separate runs of codes, hence two starts per modifier. F10
// (index 9) alone gives 59 + 9 = 68; F12 (index 11) gives 133 + 11 - 10 = 134, and with Ctrl 138.
constexpr KeyCodes function_key_codes(int index) {  // F1 = 0 … F12 = 11
    const auto code = [index](int first_ten, int last_two) {
        return extended(
            static_cast<std::uint8_t>(index < 10 ? first_ten + index : last_two + index - 10));
    };
    return {PhysicalKey::other, code(59, 133), code(84, 135), code(94, 137), code(104, 139)};
}

KeyCodes codes_of(KeyName name) {
    switch (name) {
        case KeyName::enter:
            return {PhysicalKey::other, character(13), character(13), character(10), extended(28)};
        case KeyName::tab:
            return {PhysicalKey::other, character(9), extended(15), extended(148), extended(165)};
        case KeyName::backspace:
            return {PhysicalKey::other, character(8), character(8), character(127), extended(14)};
        case KeyName::escape:
            return {PhysicalKey::other, character(27), character(27), character(27), extended(1)};
        case KeyName::up:
            return extended_codes(PhysicalKey::other, 72, 141, 152);
        case KeyName::down:
            return extended_codes(PhysicalKey::other, 80, 145, 160);
        case KeyName::left:
            return extended_codes(PhysicalKey::other, 75, 115, 155);
        case KeyName::right:
            return extended_codes(PhysicalKey::other, 77, 116, 157);
        case KeyName::home:
            return extended_codes(PhysicalKey::other, 71, 119, 151);
        case KeyName::end:
            return extended_codes(PhysicalKey::other, 79, 117, 159);
        case KeyName::page_up:
            return extended_codes(PhysicalKey::other, 73, 132, 153);
        case KeyName::page_down:
            return extended_codes(PhysicalKey::other, 81, 118, 161);
        case KeyName::insert:
            return extended_codes(PhysicalKey::insert, 82, 146, 162);
        case KeyName::del:
            return extended_codes(PhysicalKey::other, 83, 147, 163);
        case KeyName::print_screen:
            return {PhysicalKey::print_screen, {}, {}, extended(kCtrlPrintScreen), {}};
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
        // Any name without a case above is counted from f1, so f1 to f12 must stay consecutive in
        // KeyName, and a new name that is no function key needs its own case.
        default:
            return function_key_codes(static_cast<int>(name) - static_cast<int>(KeyName::f1));
    }
}

// Alt wins over Ctrl, and Ctrl over Shift: Ctrl+Alt+Up gives Alt's 152, not Ctrl's 141.
std::optional<PcKey> choose(const KeyCodes& codes, const Modifiers& modifiers) {
    if (modifiers.alt) {
        return codes.alt;
    }
    if (modifiers.ctrl) {
        return codes.ctrl;
    }
    return modifiers.shift ? codes.shift : codes.plain;
}

constexpr char32_t lower_ascii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

// Alt with a key of the main block: the key's PC scan code.
std::optional<PcKey> alt_code(char32_t key) {
    // Each row lists its keys in scan code order without gaps, so position plus row start is the
    // code: r is at 3 in the first row, 16 + 3 = 19. The characters are those of a US layout.
    constexpr std::u32string_view kRows[] = {U"qwertyuiop[]", U"asdfghjkl;'`", U"zxcvbnm,./"};
    constexpr std::uint8_t kRowStarts[] = {16, 30, 44};
    const char32_t c = lower_ascii(key);
    for (std::size_t row = 0; row < std::size(kRows); ++row) {
        if (const auto at = kRows[row].find(c); at != std::u32string_view::npos) {
            return extended(static_cast<std::uint8_t>(kRowStarts[row] + at));
        }
    }
    // With Alt the digit row has a run of its own instead of its scan codes: 1 gives 120, 0 gives
    // 129 and = gives 131.
    constexpr std::u32string_view kDigitRow = U"1234567890-=";
    if (const auto at = kDigitRow.find(c); at != std::u32string_view::npos) {
        return extended(static_cast<std::uint8_t>(120 + at));
    }
    if (c == U'\\') {
        return extended(43);
    }
    return std::nullopt;
}

// Ctrl with a key of the main block: a control character, where the PC has one.
std::optional<PcKey> ctrl_code(char32_t key) {
    // Folding the case makes Ctrl+C and Ctrl+Shift+C the same character, 3.
    const char32_t c = lower_ascii(key);
    if (c >= U'a' && c <= U'z') {
        return character(static_cast<std::uint8_t>(c - U'a' + 1));
    }
    switch (c) {
        case U'[':
            return character(27);
        case U'\\':
            return character(28);
        case U']':
            return character(29);
        // The shifted sign is listed beside the plain one, as the terminal may report either for
        // the key.
        case U'6':
        case U'^':
            return character(30);
        case U'-':
        case U'_':
            return character(31);
        case U'2':
        case U'@':
            return extended(kCtrlTwo);
        case U' ':
            return character(32);
        default:
            return std::nullopt;
    }
}

// Looks the key up by its own character first and by base_layout only if that finds nothing. A
// Cyrillic letter is in neither table; with c as its base_layout, Ctrl still gives 3.
std::optional<PcKey> modified_character(const TerminalKey& key) {
    // Keypad keys have no entry in these tables; without this test, Alt with the keypad's 1 would
    // give the digit row's 120.
    if (key.keypad) {
        return std::nullopt;
    }
    const auto lookup = key.modifiers.alt ? alt_code : ctrl_code;
    auto code = lookup(key.base);
    if (!code && key.base_layout != 0) {
        code = lookup(key.base_layout);
    }
    return code;
}

// Appends at least one event for each call, so a press or release without a code is still seen.
void map_character(const TerminalKey& key, std::vector<KeyEvent>& out) {
    // The keypad's asterisk shares its key with Print Screen.
    const bool print_screen = key.keypad && key.base == U'*';
    const PhysicalKey physical = print_screen ? PhysicalKey::print_screen : PhysicalKey::other;
    const auto event = [&](std::optional<PcKey> delivers) {
        out.push_back(KeyEvent{key.action, physical, key.modifiers, delivers});
    };
    const Modifiers& modifiers = key.modifiers;
    if (key.action == KeyAction::release) {
        event(std::nullopt);
    } else if (print_screen && (modifiers.ctrl || modifiers.alt)) {
        // Only Ctrl finds a code here, 114; with Alt the entry is empty. The asterisk without
        // either goes on to the typed text below.
        event(choose(codes_of(KeyName::print_screen), modifiers));
    } else if (modifiers.alt || modifiers.ctrl) {
        event(modified_character(key));
    } else {
        bool delivered = false;
        // One key report can carry several characters; each one that code page 437 has becomes an
        // event of its own with the same action.
        for (const char32_t c : key.typed()) {
            // Control characters in the typed text are passed over; their codes come from the
            // named keys and ctrl_code.
            const auto byte = c < 0x20 || c == 0x7F ? std::nullopt : cp437_from_unicode(c);
            if (byte) {
                event(character(*byte));
                delivered = true;
            }
        }
        if (!delivered) {
            event(std::nullopt);
        }
    }
}

void map_named(const TerminalKey& key, std::vector<KeyEvent>& out) {
    const KeyCodes codes = codes_of(key.name);
    // A release never delivers a code, but it still names the physical key and the modifiers.
    const auto delivers =
        key.action == KeyAction::release ? std::nullopt : choose(codes, key.modifiers);
    out.push_back(KeyEvent{key.action, codes.physical, key.modifiers, delivers});
}

}  // namespace

void PcKeyMapper::map(const TerminalKey& key, std::vector<KeyEvent>& out) {
    if (key.name == KeyName::character) {
        map_character(key, out);
        return;
    }
    for (std::size_t i = 0; i < kSpecialKeyStandIns.size(); ++i) {
        if (key.name != kSpecialKeyStandIns[i].key) {
            continue;
        }
        const bool stands_in = standing_in_[i] || key.modifiers.ctrl;
        // Set on a press or repeat and cleared by the release, so the next press without Ctrl is
        // the plain key again.
        standing_in_[i] = stands_in && key.action != KeyAction::release;
        if (stands_in) {
            // The copy keeps the modifiers: Ctrl+F10, standing for Print Screen, looks up that
            // key's Ctrl entry and gives 114.
            TerminalKey special = key;
            special.name = kSpecialKeyStandIns[i].stands_for;
            map_named(special, out);
            return;
        }
    }
    map_named(key, out);
}

}  // namespace host
