#pragma once

#include <cstdint>
#include <optional>

#include "card/port_io.h"
#include "console/console.h"
#include "console/types.h"

namespace card {

// The four port numbers of the PIO card, derived once from the PIO base.
struct PortBlock {
    console::Integer port_a = 0;        // data byte
    console::Integer port_b = 0;        // card-bus address byte
    console::Integer port_c = 0;        // control lines out, acknowledge in
    console::Integer control_port = 0;  // 8255 control word
};

// How many looks at the acknowledge a cycle makes before it gives the card up.
inline constexpr console::Integer poll_limit = 10000;

// The card bus behind the PIO card: its reset and the handshaken write and read cycles.
// A cycle the card does not acknowledge ends the program from inside the cycle with the
// fault stop; only the probe, which looks for cards, reports silence to its caller instead.
// A look at port C counts as the acknowledge only when it also reads back the cycle's
// strobe (pio_8255::shows_acknowledge), so that an empty bus never passes for a card.
// The break check runs before every port access and every pause.
class CardBus {
  public:
    CardBus(PortIo& io, console::Console& console);

    // Once, after the address entries; raises "Overflow" for a base too close to 32767.
    void set_port_block(console::Integer pio_base);
    // Programs the 8255 and pulses the bus reset, with a pause of up to one second.
    void reset_card_bus();
    // Puts value into the card register at the card-bus address; returns only once the
    // card has acknowledged.
    void write_card_register(console::Integer address, console::Integer value);
    // The byte the card drives onto the data lines for the card-bus address.
    console::Integer read_card_register(console::Integer address);
    // The same read cycle for looking for a card: nullopt when no card acknowledged within
    // the poll limit, and no fault stop. Either way the 8255 is left as after a good read
    // cycle, port A an output and port C idle. Never a write strobe: no output switches.
    std::optional<console::Integer> probe_card_register(console::Integer address);

    // What one look at port C after reset_card_bus tells of the PIO card: whether its lower
    // half reads back the idle pattern, as an 8255 at the base does, and what it read.
    struct PioCheck {
        bool present;
        std::uint8_t port_c;
    };
    PioCheck check_pio_card();

    const PortBlock& port_block() const { return ports_; }

  private:
    struct ReadCycle {
        bool acknowledged;
        console::Integer data;  // what port A showed, also when nothing answered
    };
    // A read cycle up to the data: port A an input, the address, the read strobe, the poll,
    // port A read.
    ReadCycle start_read_cycle(console::Integer address);
    // Port A an output again and port C idle.
    void end_read_cycle();

    void write_port(console::Integer port, console::Integer value);
    std::uint8_t read_port(console::Integer port);
    // Looks at port C until it shows the acknowledge beside `strobe`, the cycle's pattern,
    // or the poll limit is passed; true when the card acknowledged within the limit.
    bool poll_acknowledge(std::uint8_t strobe);

    PortIo& io_;
    console::Console& console_;
    PortBlock ports_;
};

}  // namespace card
