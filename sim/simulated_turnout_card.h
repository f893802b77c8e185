#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace sim {

// The turnout card as the simulation plays it, behind the simulated PIO card. It answers
// its four output registers at the bus addresses N..N+3 and nothing else.
//
// On the write strobe it latches the data lines into the addressed register, on the read
// strobe it drives that register onto the data lines. Either way it raises the acknowledge
// on the ack_after-th look at the acknowledge line (0: never, a card with a dead
// acknowledge) and keeps it up until the strobe ends. The bus reset clears the registers:
// all outputs off.
class SimulatedTurnoutCard {
  public:
    static constexpr int register_count = 4;
    using Registers = std::array<std::uint8_t, register_count>;

    SimulatedTurnoutCard(std::uint8_t card_address, int ack_after);

    // The PIO card changed the control lines. address and data are what the address lines
    // and the data lines carry at that moment.
    void set_control_lines(std::uint8_t lines, std::uint8_t address, std::uint8_t data);
    // One look of the PC at the acknowledge line.
    bool read_acknowledge();
    // What the card drives onto the data lines, if it drives them.
    std::optional<std::uint8_t> driven_data() const;

    const Registers& registers() const { return registers_; }

  private:
    enum class Cycle : std::uint8_t { none, write, read };

    std::optional<int> register_index(std::uint8_t address) const;

    std::uint8_t card_address_;
    int ack_after_;
    Registers registers_{};
    Cycle cycle_ = Cycle::none;
    int addressed_ = 0;  // register of the running cycle
    int looks_ = 0;      // looks at the acknowledge line since the strobe
};

}  // namespace sim
