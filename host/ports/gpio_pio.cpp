/*
 * Translates the 8255's port reads and writes into calls on one GPIO line request. Each access is
 * first turned into an offset in the card's block: a write to the control port sets the directions
 * through program, and the other ports move levels. outputs_ carries the directions from program
 * to out, so that a write touches output lines only.
 */
#include "host/ports/gpio_pio.h"

#include <array>

#include "card/pio_8255.h"
#include "host/ports/gpio_bus_lines.h"
#include "host/ports/pio_mode_0.h"

namespace host {

namespace pio = card::pio_8255;

namespace {

// The groups a mode-set control word directs: their lines and their input bit.
struct Group {
    std::uint64_t lines;
    std::uint8_t input_bit;
};

constexpr std::array<Group, 4> groups = {{
    {gpio_bus::data_mask, pio::port_a_input},
    {gpio_bus::address_mask, pio::port_b_input},
    {gpio_bus::control_mask, pio::port_c_lower_input},
    {gpio_bus::acknowledge_mask, pio::port_c_upper_input},
}};

constexpr std::uint64_t all_low = 0;

}  // namespace

GpioPio::GpioPio(std::unique_ptr<GpioLineRequest> lines, std::uint16_t pio_base,
                 std::optional<std::string> bias_refusal)
    : lines_(std::move(lines)), base_(pio_base), bias_refusal_(std::move(bias_refusal)) {}

std::uint8_t GpioPio::in(std::uint16_t port) {
    const auto offset = pio_mode_0::offset_in_block(base_, port);
    if (!offset) {
        return card::empty_bus;
    }
    if (*offset == pio::control_port_offset) {
        return 0;
    }
    const gpio_bus::PortLines lines = gpio_bus::port_lines(*offset);
    return static_cast<std::uint8_t>((lines_->get_values(lines.mask) & lines.mask) >> lines.first);
}

void GpioPio::out(std::uint16_t port, std::uint8_t value) {
    const auto offset = pio_mode_0::offset_in_block(base_, port);
    if (!offset) {
        return;
    }
    if (*offset == pio::control_port_offset) {
        program(port, value);
        return;
    }
    const gpio_bus::PortLines lines = gpio_bus::port_lines(*offset);
    // set_values accepts outputs only, so input lines are masked out. Before the first mode set
    // outputs_ is 0, and a write makes no call at all.
    const std::uint64_t driven = lines.mask & outputs_;
    if (driven != 0) {
        lines_->set_values(driven, (std::uint64_t{value} << lines.first) & driven);
    }
}

void GpioPio::program(std::uint16_t port, std::uint8_t control_word) {
    pio_mode_0::require_mode_set_for_mode_0(port, control_word,
                                            "the GPIO lines play the 8255 in mode 0 only");
    std::uint64_t outputs = 0;
    for (const Group& group : groups) {
        // A set bit means input, so a clear one makes the whole group outputs.
        if ((control_word & group.input_bit) == 0) {
            outputs |= group.lines;
        }
    }
    // The directions go first: if this call throws, outputs_ keeps its former value.
    lines_->set_directions(outputs, all_low);
    outputs_ = outputs;
}

}  // namespace host
