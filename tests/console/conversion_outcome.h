/*
 * Turns a call of text_to_number into a plain value that tests can compare and print, whether the
 * call returned a number or threw. Tests build the expected side with gives or raises and the
 * actual side with convert.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "console/number_conversion.h"
#include "console/run_time_error.h"

namespace console::testing {

// What text_to_number did with one text: the exact bits of its value, or its error number.
struct ConversionOutcome {
    // Comparing bits is stricter than comparing doubles: 0.0 and -0.0 differ, and a NaN equals
    // itself if its bits match.
    std::uint64_t bits = 0;
    int error = 0;

    friend bool operator==(const ConversionOutcome&, const ConversionOutcome&) = default;
};

inline ConversionOutcome gives(double value) {
    return {std::bit_cast<std::uint64_t>(value), 0};
}

inline ConversionOutcome raises(ErrorNumber number) {
    return {0, static_cast<int>(number)};
}

// Only RunTimeError becomes an outcome; any other exception passes through to the test.
inline ConversionOutcome convert(std::string_view text) {
    try {
        return gives(text_to_number(text));
    } catch (const RunTimeError& error) {
        return {0, error.number()};
    }
}

inline std::ostream& operator<<(std::ostream& out, const ConversionOutcome& outcome) {
    if (outcome.error != 0) {
        return out << "error " << outcome.error;
    }
    char shown[64];
    // %a shows the exact value, and 17 significant digits are enough to tell any two doubles
    // apart.
    std::snprintf(shown, sizeof shown, "%a (%.17g)", std::bit_cast<double>(outcome.bits),
                  std::bit_cast<double>(outcome.bits));
    return out << shown;
}

// The text with control and non-ASCII bytes written as \xNN, for failure messages.
inline std::string shown_text(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Without the cast, a signed char above 0x7F would be negative and print with extra FF
        // digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace console::testing
