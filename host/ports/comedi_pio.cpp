/*
 * Translates byte accesses to a block of ports into calls on a ComediDio. Ports outside the block
 * are dealt with first, then the control port; what remains is a data port, whose offset gives its
 * shift within the 24-channel word. No port levels are kept here, so each read of a data port asks
 * the subdevice.
 */
#include "host/ports/comedi_pio.h"

#include <array>

#include "card/pio_8255.h"
#include "host/ports/comedi_8255_channels.h"
#include "host/ports/pio_mode_0.h"

namespace host {

namespace pio = card::pio_8255;
namespace channels = comedi_8255;

namespace {

constexpr std::uint32_t nothing_written = 0;

// The groups a mode-set control word directs: one channel of each and its input bit.
struct Group {
    unsigned channel;
    std::uint8_t input_bit;
};

constexpr std::array<Group, 4> groups = {{
    {channels::first_channel(pio::port_a_offset), pio::port_a_input},
    {channels::first_channel(pio::port_b_offset), pio::port_b_input},
    {channels::port_c_lower_first_channel, pio::port_c_lower_input},
    {channels::port_c_upper_first_channel, pio::port_c_upper_input},
}};

}  // namespace

ComediPio::ComediPio(std::unique_ptr<ComediDio> dio, std::uint16_t pio_base)
    : dio_(std::move(dio)), base_(pio_base) {}

std::uint8_t ComediPio::in(std::uint16_t port) {
    const auto offset = pio_mode_0::offset_in_block(base_, port);
    if (!offset) {
        return card::empty_bus;
    }
    if (*offset == pio::control_port_offset) {
        return 0;
    }
    // An empty write mask makes this a pure read of all channels. For port B, levels of 0x12A534
    // shifted right by 8 give 0x12A5, and the mask drops port C's bits to leave 0xA5.
    const std::uint32_t levels = dio_->bitfield(nothing_written, 0);
    return static_cast<std::uint8_t>((levels >> channels::first_channel(*offset)) &
                                     channels::port_lines);
}

void ComediPio::out(std::uint16_t port, std::uint8_t value) {
    const auto offset = pio_mode_0::offset_in_block(base_, port);
    if (!offset) {
        return;
    }
    if (*offset == pio::control_port_offset) {
        program(port, value);
        return;
    }
    // Writing 0x81 to port C sends 0x810000 under the mask 0xFF0000, so ports A and B are not
    // written.
    dio_->bitfield(channels::port_channels(*offset),
                   std::uint32_t{value} << channels::first_channel(*offset));
}

void ComediPio::program(std::uint16_t port, std::uint8_t control_word) {
    // Has to precede the loop, which changes the groups one by one and does not undo earlier ones
    // if a later call throws.
    pio_mode_0::require_mode_set_for_mode_0(port, control_word,
                                            "comedi runs the 8255 in mode 0 only");
    for (const Group& group : groups) {
        dio_->configure(group.channel, (control_word & group.input_bit) != 0
                                           ? ComediDio::Direction::input
                                           : ComediDio::Direction::output);
    }
}

}  // namespace host
