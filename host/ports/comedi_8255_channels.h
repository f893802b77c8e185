#pragma once

#include <bit>
#include <cstdint>

#include "card/pio_8255.h"

// How the kernel's 8255 drivers number the chip's 24 lines as the channels of one digital
// I/O subdevice: port A is channels 0-7, port B 8-15, port C 16-23, bit n of a port on the
// port's first channel + n.
namespace host::comedi_8255 {

namespace pio = card::pio_8255;

inline constexpr unsigned channels_per_port = 8;
inline constexpr unsigned channel_count = 3 * channels_per_port;

// All eight lines of a port.
inline constexpr std::uint32_t port_lines = pio::port_c_lower_half | pio::port_c_upper_half;

constexpr unsigned first_channel(int port_offset) {
    return static_cast<unsigned>(port_offset) * channels_per_port;
}

// The channels of the port at port_offset from the base, as a channel mask.
constexpr std::uint32_t port_channels(int port_offset) {
    return port_lines << first_channel(port_offset);
}

// Port C's halves, each configured as one group.
inline constexpr unsigned port_c_lower_first_channel = first_channel(pio::port_c_offset);
inline constexpr unsigned port_c_upper_first_channel =
    first_channel(pio::port_c_offset) + std::countr_zero(pio::port_c_upper_half);

static_assert(port_channels(pio::port_c_offset) == 0xFF0000, "port C ends the 24 channels");
static_assert(port_c_upper_first_channel == 20);

}  // namespace host::comedi_8255
