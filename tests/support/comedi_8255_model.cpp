/*
 * Answers comedi-style calls on 24 digital channels by writing to the ports of a simulated chip.
 * configure() turns channel directions into a control word; bitfield() merges the masked bits into
 * state_, writes the ports concerned and reads all three back. Both log their arguments and can be
 * made to fail from a chosen call on.
 */
#include "support/comedi_8255_model.h"

#include <cerrno>
#include <system_error>

#include "card/pio_8255.h"

namespace support {

namespace pio = card::pio_8255;

namespace {

// The chip's registers, counted from the board's own I/O region.
constexpr int chip_base = 0;
constexpr int channel_count = 24;
constexpr std::uint32_t all_channels = 0xFFFFFF;

// Channel n is bit n: port A has 0 to 7, B 8 to 15, the halves of C 16 to 19 and 20 to 23.
constexpr std::uint32_t port_a_channels = 0x0000FF;
constexpr std::uint32_t port_b_channels = 0x00FF00;
constexpr std::uint32_t port_c_lower_channels = 0x0F0000;
constexpr std::uint32_t port_c_upper_channels = 0xF00000;
constexpr std::uint32_t port_c_channels = port_c_lower_channels | port_c_upper_channels;

// The chip sets directions by group only, so configuring channel 17 turns 16 to 19 with it.
// Numbers from 24 up would land in the last group; configure() refuses them first.
std::uint32_t group_of(unsigned channel) {
    if (channel < 8) {
        return port_a_channels;
    }
    if (channel < 16) {
        return port_b_channels;
    }
    if (channel < 20) {
        return port_c_lower_channels;
    }
    return port_c_upper_channels;
}

[[noreturn]] void invalid(const char* what) {
    throw std::system_error(EINVAL, std::generic_category(), what);
}

std::uint16_t chip_port(int offset) {
    return static_cast<std::uint16_t>(chip_base + offset);
}

}  // namespace

Comedi8255Model::Comedi8255Model(int card_address, int ack_after)
    : chip_({.pio_base = chip_base, .card_address = card_address, .ack_after = ack_after}) {}

void Comedi8255Model::count_call() {
    ++calls_;
    // With fail_from_ at 3 two calls succeed and every later one throws, before it is logged or
    // reaches the chip.
    if (fail_from_ && calls_ >= *fail_from_) {
        throw std::system_error(EIO, std::generic_category(), "modelled comedi call");
    }
}

void Comedi8255Model::configure(unsigned channel, Direction direction) {
    count_call();
    // Logged before the check, so a refused channel still appears in the log.
    configure_calls_.push_back({channel, direction});
    if (channel >= channel_count) {
        invalid("comedi_dio_config: no such channel");
    }
    const std::uint32_t group = group_of(channel);
    if (direction == Direction::output) {
        output_channels_ |= group;
    } else {
        output_channels_ &= ~group;
    }
    std::uint8_t control_word = pio::mode_set_flag;
    if ((output_channels_ & port_a_channels) == 0) {
        control_word |= pio::port_a_input;
    }
    if ((output_channels_ & port_b_channels) == 0) {
        control_word |= pio::port_b_input;
    }
    if ((output_channels_ & port_c_lower_channels) == 0) {
        control_word |= pio::port_c_lower_input;
    }
    if ((output_channels_ & port_c_upper_channels) == 0) {
        control_word |= pio::port_c_upper_input;
    }
    control_words_.push_back(control_word);
    // This clears the chip's latches but not state_, so the next write to a port brings back the
    // bits of its other channels.
    chip_.out(chip_port(pio::control_port_offset), control_word);
}

std::uint32_t Comedi8255Model::bitfield(std::uint32_t write_mask, std::uint32_t bits) {
    count_call();
    bitfield_calls_.push_back({write_mask, bits});
    if ((write_mask & ~all_channels) != 0) {
        invalid("comedi_dio_bitfield2: write mask beyond the channels");
    }
    // With state_ 0xFF, mask 0x0F and bits 0x05 the result is 0xF5.
    state_ = (state_ & ~write_mask) | (bits & write_mask);
    // A port is written whole if the mask touches any of its channels. Port C comes last, so one
    // call can set address, value and strobe in the order the card needs.
    if ((write_mask & port_a_channels) != 0) {
        chip_.out(chip_port(pio::port_a_offset), static_cast<std::uint8_t>(state_));
    }
    if ((write_mask & port_b_channels) != 0) {
        chip_.out(chip_port(pio::port_b_offset), static_cast<std::uint8_t>(state_ >> 8));
    }
    if ((write_mask & port_c_channels) != 0) {
        chip_.out(chip_port(pio::port_c_offset), static_cast<std::uint8_t>(state_ >> 16));
    }
    // All three ports are read even with an empty mask, and the read of port C counts towards the
    // acknowledge.
    return std::uint32_t{chip_.in(chip_port(pio::port_a_offset))} |
           std::uint32_t{chip_.in(chip_port(pio::port_b_offset))} << 8 |
           std::uint32_t{chip_.in(chip_port(pio::port_c_offset))} << 16;
}

}  // namespace support
