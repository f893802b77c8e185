#pragma once

#include <cstdint>

#include "console/error_location.h"

namespace console::screen_error {

// Offsets within Group::screen (segment 0031) of the screen operations that check their
// arguments, so that "at address 0031:0020" names locate.
inline constexpr std::uint16_t set_text_viewport = 0x0010;
inline constexpr std::uint16_t locate = 0x0020;
inline constexpr std::uint16_t set_color = 0x0030;
inline constexpr std::uint16_t print_formatted = 0x0040;

constexpr ErrorLocation at(std::uint16_t operation) {
    return error_location::at(error_location::Group::screen, operation);
}

}  // namespace console::screen_error
