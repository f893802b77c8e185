#include "host/ports/comedi_pio.h"

#include <array>
#include <string>
#include <system_error>

#include "card/pio_8255.h"
#include "host/ports/comedi_8255_channels.h"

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

constexpr std::uint8_t mode_bits = pio::group_a_mode_bits | pio::group_b_mode;

[[noreturn]] void refuse(std::uint16_t port, std::uint8_t control_word, const char* what) {
    throw std::system_error(std::make_error_code(std::errc::not_supported),
                            "control word " + std::to_string(control_word) + " to port " +
                                std::to_string(port) + " " + what +
                                "; comedi runs the 8255 in mode 0 only");
}

}  // namespace

ComediPio::ComediPio(std::unique_ptr<ComediDio> dio, std::uint16_t pio_base)
    : dio_(std::move(dio)), base_(pio_base) {}

std::optional<int> ComediPio::offset_in_block(std::uint16_t port) const {
    const int offset = port - base_;
    if (offset < pio::port_a_offset || offset > pio::control_port_offset) {
        return std::nullopt;
    }
    return offset;
}

std::uint8_t ComediPio::in(std::uint16_t port) {
    const auto offset = offset_in_block(port);
    if (!offset || *offset == pio::control_port_offset) {
        return 0;
    }
    const std::uint32_t levels = dio_->bitfield(nothing_written, 0);
    return static_cast<std::uint8_t>((levels >> channels::first_channel(*offset)) &
                                     channels::port_lines);
}

void ComediPio::out(std::uint16_t port, std::uint8_t value) {
    const auto offset = offset_in_block(port);
    if (!offset) {
        return;
    }
    if (*offset == pio::control_port_offset) {
        program(port, value);
        return;
    }
    dio_->bitfield(channels::port_channels(*offset),
                   std::uint32_t{value} << channels::first_channel(*offset));
}

void ComediPio::program(std::uint16_t port, std::uint8_t control_word) {
    if ((control_word & pio::mode_set_flag) == 0) {
        refuse(port, control_word, "is a bit set/reset word");
    }
    if ((control_word & mode_bits) != 0) {
        refuse(port, control_word, "asks for mode 1 or 2");
    }
    for (const Group& group : groups) {
        dio_->configure(group.channel, (control_word & group.input_bit) != 0
                                           ? ComediDio::Direction::input
                                           : ComediDio::Direction::output);
    }
}

}  // namespace host
