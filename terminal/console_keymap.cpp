#include "terminal/console_keymap.h"

#include <string_view>

namespace terminal {

void ConsoleKeymap::set_table(std::size_t modifiers, const Table& table) {
    if (modifiers < keysym::tables) {
        tables_[modifiers] = table;
    }
}

Keysym ConsoleKeymap::entry(std::size_t modifiers, std::size_t key_code) const {
    const auto at = tables_.find(modifiers);
    if (at == tables_.end() || key_code >= keysym::key_codes) {
        return Keysym{keysym::no_entry};
    }
    return Keysym{at->second[key_code]};
}

std::optional<char32_t> ConsoleKeymap::compose(char32_t accent, char32_t base) const {
    for (const Accent& entry : accents_) {
        if (entry.accent == accent && entry.base == base) {
            return entry.result;
        }
    }
    return std::nullopt;
}

char32_t dead_key_accent(std::uint8_t value) {
    // The kernel's dead keys in its order: grave, acute, circumflex, tilde, diaeresis,
    // cedilla, macron, breve, dot above, ring above, double acute, caron, ogonek, iota,
    // voiced and semi-voiced sound, dot below, hook, horn, stroke, comma above, reversed
    // comma above, double grave, inverted breve, comma below, currency, greek.
    constexpr std::u32string_view kAccents = U"`'^~\",_U.*=cki#o!?+-)(:n;$@";
    return value < kAccents.size() ? kAccents[value] : 0;
}

}  // namespace terminal
