/*
 * Turns port reads and writes into latch contents and card bus lines. Writes to ports A and B wait
 * in their latches; a write to port C or a mode set passes all lines to the turnout card. Address
 * and data must therefore be written before the strobe on port C. Reads give a latch, the card's
 * data or its acknowledge.
 */
#include "sim/simulated_pio.h"

#include <stdexcept>

#include "card/pio_8255.h"

namespace sim {

namespace pio = card::pio_8255;

namespace {

const SimSettings& checked(const SimSettings& settings) {
    if (auto problem = settings_problem(settings)) {
        throw std::invalid_argument(*problem);
    }
    return settings;
}

}  // namespace

// base_ is declared before card_, so the check throws before the card address is narrowed to a
// byte, where 256 would become 0.
SimulatedPio::SimulatedPio(const SimSettings& settings)
    : base_(checked(settings).pio_base),
      card_(static_cast<std::uint8_t>(settings.card_address), settings.ack_after) {}

std::uint8_t SimulatedPio::in(std::uint16_t port) {
    // Signed, so a port below the base gives a negative offset: 527 with base 528 is -1, an empty
    // bus.
    const int offset = port - base_;
    if (offset < pio::port_a_offset || offset > pio::control_port_offset) {
        return card::empty_bus;
    }
    switch (offset) {
        case pio::port_a_offset:
            if (directions_.port_a_input) {
                return card_.driven_data().value_or(0);
            }
            return latch_a_;
        case pio::port_b_offset:
            return directions_.port_b_input ? 0 : latch_b_;
        case pio::port_c_offset:
            return read_port_c();
        default:
            return 0;  // the control register cannot be read back
    }
}

// Reading has a side effect: while the upper half is an input, each call is one look that the card
// counts towards ack_after.
std::uint8_t SimulatedPio::read_port_c() {
    std::uint8_t value = 0;
    if (!directions_.port_c_lower_input) {
        value |= latch_c_ & pio::port_c_lower_half;
    }
    if (!directions_.port_c_upper_input) {
        value |= latch_c_ & pio::port_c_upper_half;
    } else if (card_.read_acknowledge()) {
        value |= pio::acknowledge;
    }
    return value;
}

void SimulatedPio::out(std::uint16_t port, std::uint8_t value) {
    switch (port - base_) {
        case pio::port_a_offset:
            latch_a_ = value;
            break;
        case pio::port_b_offset:
            latch_b_ = value;
            break;
        case pio::port_c_offset:
            latch_c_ = value;
            drive_control_lines();
            break;
        case pio::control_port_offset:
            program(value);
            break;
        default:
            break;
    }
}

void SimulatedPio::program(std::uint8_t control_word) {
    if ((control_word & pio::mode_set_flag) == 0) {
        return;
    }
    directions_.port_a_input = (control_word & pio::port_a_input) != 0;
    directions_.port_b_input = (control_word & pio::port_b_input) != 0;
    directions_.port_c_upper_input = (control_word & pio::port_c_upper_input) != 0;
    directions_.port_c_lower_input = (control_word & pio::port_c_lower_input) != 0;
    latch_a_ = 0;
    latch_b_ = 0;
    latch_c_ = 0;
    // The latches are 0 and input lines count as low, so the card gets zeros whatever the new
    // directions.
    drive_control_lines();
}

void SimulatedPio::drive_control_lines() {
    // Lines of an input half, or data and address lines of an input port, float: the card
    // sees them low.
    const auto lines = static_cast<std::uint8_t>(
        directions_.port_c_lower_input ? 0 : latch_c_ & pio::port_c_lower_half);
    const std::uint8_t address = directions_.port_b_input ? 0 : latch_b_;
    const std::uint8_t data = directions_.port_a_input ? 0 : latch_a_;
    card_.set_control_lines(lines, address, data);
}

}  // namespace sim
