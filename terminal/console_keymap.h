#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace terminal {

// The Linux console's keymap, as the kernel hands it out entry by entry: for every
// combination of modifiers one table, which gives each key code an action. The values are
// the kernel's: a type in the high byte and a value in the low one, or a Unicode character
// (its code point with the top four bits flipped).
namespace keysym {

inline constexpr std::size_t key_codes = 256;  // key codes per table
inline constexpr std::size_t tables = 256;     // one per combination of the modifier bits

// The modifier bits that make up a table's number.
inline constexpr unsigned shift_bit = 0;
inline constexpr unsigned altgr_bit = 1;
inline constexpr unsigned ctrl_bit = 2;
inline constexpr unsigned alt_bit = 3;
inline constexpr unsigned shift_left_bit = 4;
inline constexpr unsigned shift_right_bit = 5;
inline constexpr unsigned ctrl_left_bit = 6;
inline constexpr unsigned ctrl_right_bit = 7;

enum class Type : std::uint8_t {
    latin = 0,          // a character
    function = 1,       // F1 … and the editing keys
    special = 2,        // Enter, the lock keys, Show_State, Boot …
    pad = 3,            // the numeric keypad
    dead = 4,           // an accent that goes with the next character
    console = 5,        // switch to console n + 1
    cursor = 6,         // the arrow keys
    modifier = 7,       // Shift, AltGr, Ctrl, Alt and their left and right kinds
    meta = 8,           // a character with the high bit of Alt
    ascii = 9,          // Alt with a keypad digit
    lock = 10,          // a modifier that stays on
    letter = 11,        // a character that Caps Lock shifts
    sticky_lock = 12,   // a modifier for the next key only
    dead_unicode = 13,  // an accent given by its character
    braille = 14,
};
inline constexpr std::uint16_t type_count = 15;

constexpr std::uint16_t make(Type type, std::uint8_t value) {
    return static_cast<std::uint16_t>((static_cast<unsigned>(type) << 8) | value);
}

// Values of the special type that the console acts on.
inline constexpr std::uint8_t hole = 0;  // nothing bound
inline constexpr std::uint8_t special_enter = 1;
inline constexpr std::uint8_t show_state = 4;
inline constexpr std::uint8_t special_break = 5;
inline constexpr std::uint8_t caps_toggle = 7;
inline constexpr std::uint8_t num_toggle = 8;
inline constexpr std::uint8_t hold = 9;   // Scroll Lock
inline constexpr std::uint8_t boot = 12;  // Ctrl+Alt+Del
inline constexpr std::uint8_t caps_on = 13;
inline constexpr std::uint8_t previous_console = 16;
inline constexpr std::uint8_t next_console = 17;
inline constexpr std::uint8_t bare_num_lock = 19;
inline constexpr std::uint8_t no_such_table = 127;  // what the kernel gives for a missing table

inline constexpr std::uint16_t no_entry = make(Type::special, hole);
inline constexpr std::uint16_t missing_table = make(Type::special, no_such_table);

// Values of the pad type beyond the digits 0 … 9.
inline constexpr std::uint8_t pad_plus = 10;
inline constexpr std::uint8_t pad_minus = 11;
inline constexpr std::uint8_t pad_star = 12;
inline constexpr std::uint8_t pad_slash = 13;
inline constexpr std::uint8_t pad_enter = 14;
inline constexpr std::uint8_t pad_comma = 15;
inline constexpr std::uint8_t pad_dot = 16;
inline constexpr std::uint8_t pad_plus_minus = 17;
inline constexpr std::uint8_t pad_paren_left = 18;
inline constexpr std::uint8_t pad_paren_right = 19;

// A Unicode character: its code point with the top four bits flipped.
inline constexpr std::uint16_t unicode_flip = 0xF000;

}  // namespace keysym

// One action of the keymap, taken apart.
struct Keysym {
    std::uint16_t raw = keysym::no_entry;

    bool is_unicode() const { return (raw >> 8) >= keysym::type_count; }
    char32_t unicode() const { return static_cast<char32_t>(raw ^ keysym::unicode_flip); }
    keysym::Type type() const { return static_cast<keysym::Type>(raw >> 8); }
    std::uint8_t value() const { return static_cast<std::uint8_t>(raw & 0xFF); }
    bool is(keysym::Type t) const { return !is_unicode() && type() == t; }
    bool bound() const { return raw != keysym::no_entry && raw != keysym::missing_table; }
};

// A dead key's accent with a character, and what the two make together.
struct Accent {
    char32_t accent = 0;
    char32_t base = 0;
    char32_t result = 0;
};

class ConsoleKeymap {
  public:
    using Table = std::array<std::uint16_t, keysym::key_codes>;

    // The table of one combination of modifier bits, as the kernel gives it out.
    void set_table(std::size_t modifiers, const Table& table);
    bool has_table(std::size_t modifiers) const { return tables_.contains(modifiers); }
    Keysym entry(std::size_t modifiers, std::size_t key_code) const;

    void add_accent(Accent accent) { accents_.push_back(accent); }
    // What the accent makes with the character; nullopt when the table has no such pair.
    std::optional<char32_t> compose(char32_t accent, char32_t base) const;

  private:
    std::map<std::size_t, Table> tables_;  // only the tables the keymap has
    std::vector<Accent> accents_;
};

// The accent a dead key of the kernel's own numbering stands for.
char32_t dead_key_accent(std::uint8_t value);

}  // namespace terminal
