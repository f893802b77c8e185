#pragma once

#include <initializer_list>
#include <string>

#include "card/card_bus.h"
#include "recording_ports.h"
#include "sim/simulated_pio.h"
#include "support/console_fixture.h"

inline constexpr std::uint16_t port_a = 528;
inline constexpr std::uint16_t port_b = 529;
inline constexpr std::uint16_t port_c = 530;
inline constexpr std::uint16_t control_port = 531;

inline const std::string fault_message =
    "Die Interfacekarte ist nicht in Ordnung, kein Betrieb m\x94"
    "glich!!!";

// The card bus on the simulated PIO card at 528, every access recorded, the console on a
// scripted host.
struct CardOnSimulation {
    explicit CardOnSimulation(sim::SimSettings settings = {},
                              std::initializer_list<support::Step> script = {})
        : pio(settings), ports(pio), host(script), bus(ports, host.console) {
        bus.set_port_block(528);
    }

    // The 8255 as the bus reset leaves it, without recording and without the pause.
    void program_8255() { pio.out(control_port, 136); }

    // A value put into a card register by a write strobe straight on the simulated card,
    // whether or not the card acknowledges.
    void preload(std::uint8_t address, std::uint8_t value) {
        program_8255();
        pio.out(port_b, address);
        pio.out(port_a, value);
        pio.out(port_c, 12);
        pio.out(port_c, 8);
    }

    sim::SimulatedPio pio;
    RecordingPorts ports;
    support::ConsoleFixture host;
    card::CardBus bus;
};
