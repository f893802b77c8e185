#pragma once

#include <cstdint>

#include "card/pio_8255.h"
#include "console/number_range.h"

// Where the PIO card may sit: the bases the operator can confirm on the first screen, and
// the ports those bases reach. The port backends open exactly this window.
namespace card::pio_window {

inline constexpr std::uint16_t lowest_base = 528;  // 0x210
inline constexpr std::uint16_t highest_base = 796;
// The bases an option may name (the comedi way's, the scan's): those the first screen
// accepts, so that the operator can confirm the same base there.
inline constexpr console::NumberRange base_range{lowest_base, highest_base};

inline constexpr std::uint16_t first_port = lowest_base;
inline constexpr std::uint16_t last_port = highest_base + pio_8255::control_port_offset;
static_assert(last_port == 799, "the four ports of the highest base end the window");

constexpr bool is_pio_port(std::uint16_t port) {
    return port >= first_port && port <= last_port;
}

}  // namespace card::pio_window
