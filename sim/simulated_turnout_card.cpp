/*
 * Models the turnout card as a small state machine fed by its control lines. Each call of
 * set_control_lines ends the running cycle and may start a new one; the acknowledge and the driven
 * data then follow from that cycle until the next call.
 */
#include "sim/simulated_turnout_card.h"

#include "card/pio_8255.h"

namespace sim {

namespace bus = card::pio_8255;

SimulatedTurnoutCard::SimulatedTurnoutCard(std::uint8_t card_address, int ack_after)
    : card_address_(card_address), ack_after_(ack_after) {}

std::optional<int> SimulatedTurnoutCard::register_index(std::uint8_t address) const {
    const int offset = address - card_address_;
    if (offset < 0 || offset >= register_count) {
        return std::nullopt;
    }
    return offset;
}

void SimulatedTurnoutCard::set_control_lines(std::uint8_t lines, std::uint8_t address,
                                             std::uint8_t data) {
    cycle_ = Cycle::none;
    looks_ = 0;
    if (lines == bus::reset_pattern) {
        registers_ = {};
        return;
    }
    const bool strobe = lines == bus::write_strobe || lines == bus::read_strobe;
    const auto index = register_index(address);
    // An address outside the card's four leaves the cycle at none, so the card neither
    // acknowledges nor drives data.
    if (!strobe || !index) {
        return;
    }
    addressed_ = *index;
    if (lines == bus::write_strobe) {
        registers_[static_cast<std::size_t>(addressed_)] = data;
        cycle_ = Cycle::write;
    } else {
        cycle_ = Cycle::read;
    }
}

bool SimulatedTurnoutCard::read_acknowledge() {
    if (cycle_ == Cycle::none || ack_after_ == 0) {
        return false;
    }
    // The count stops at ack_after_: with 3, two looks give false, the third and all later ones
    // true.
    if (looks_ < ack_after_) {
        ++looks_;
    }
    return looks_ >= ack_after_;
}

std::optional<std::uint8_t> SimulatedTurnoutCard::driven_data() const {
    if (cycle_ != Cycle::read) {
        return std::nullopt;
    }
    return registers_[static_cast<std::size_t>(addressed_)];
}

}  // namespace sim
