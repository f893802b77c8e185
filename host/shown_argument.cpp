/*
 * Replaces control bytes one by one, so a line feed becomes the four characters \x0A.
 */
#include "host/shown_argument.h"

#include <array>
#include <cstdio>

namespace host {

std::string shown(std::string_view argument) {
    std::string text;
    for (const char c : argument) {
        // Where char is signed, bytes from 0x80 up would compare below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", byte);
            text += escaped.data();
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace host
