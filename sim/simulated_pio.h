#pragma once

#include <cstdint>

#include "card/port_io.h"
#include "sim/sim_settings.h"
#include "sim/simulated_turnout_card.h"

namespace sim {

// The PIO card as the simulation plays it: an 8255 in mode 0 at pio_base, with the
// turnout card on its card bus. Every other port reads 255, as a PC's empty bus does, and
// ignores writes.
//
// A mode-set control word sets the direction of port A, port B and each half of port C
// and, as on the 8255, clears the output latches. An output port reads back its latch;
// port A as input reads what the card drives (0 when nothing drives it); port C's upper
// half as input shows the acknowledge in bit 4. Control words without the mode-set flag
// (single bit set/reset) are ignored; the program never sends them.
class SimulatedPio final : public card::PortIo {
  public:
    // Throws std::invalid_argument, naming the option, for settings out of range.
    explicit SimulatedPio(const SimSettings& settings = {});

    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;

    // The turnout card's four output registers, N+0 to N+3.
    const SimulatedTurnoutCard::Registers& registers() const { return card_.registers(); }

  private:
    struct Directions {
        bool port_a_input = true;  // after a hardware reset every port is an input
        bool port_b_input = true;
        bool port_c_upper_input = true;
        bool port_c_lower_input = true;
    };

    std::uint8_t read_port_c();
    void program(std::uint8_t control_word);
    void drive_control_lines();

    int base_;
    Directions directions_;
    std::uint8_t latch_a_ = 0;
    std::uint8_t latch_b_ = 0;
    std::uint8_t latch_c_ = 0;
    SimulatedTurnoutCard card_;
};

}  // namespace sim
