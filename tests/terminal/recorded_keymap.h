/*
 * Builds a ConsoleKeymap from a recorded text file, the first word of a line choosing between a
 * table and an accent, and other lines being passed over.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/test_locations.h"
#include "terminal/console_keymap.h"

namespace recorded_keymap {

// A keymap recorded from a real console (tests/vm/tools/record-keymap, in the virtual
// machine): "table N" and its 256 entries in hexadecimal, then "accent D B R" lines.
inline terminal::ConsoleKeymap load(const std::string& name) {
    const std::string path =
        std::string(test_support::source_dir) + "/tests/terminal/keymaps/" + name;
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("no recorded keymap " + path);
    }
    terminal::ConsoleKeymap keymap;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "table") {
            std::size_t table = 0;
            words >> table;
            terminal::ConsoleKeymap::Table values{};
            // The entries are read from the file itself, since words holds only the line with the
            // table's number. Reading stops right after the last entry, so the next getline
            // returns the rest of that line, which names neither keyword.
            for (auto& value : values) {
                unsigned entry = 0;
                file >> std::hex >> entry >> std::dec;
                value = static_cast<std::uint16_t>(entry);
            }
            keymap.set_table(table, values);
        } else if (word == "accent") {
            unsigned accent = 0;
            unsigned base = 0;
            unsigned result = 0;
            words >> std::hex >> accent >> base >> result;
            keymap.add_accent({accent, base, result});
        }
    }
    return keymap;
}

}  // namespace recorded_keymap
