#pragma once

// The whole card test program on a fake host: scripted keys and clock ticks, the
// simulated PIO card and turnout card, and a record of every port access. The program
// reaches the cards through the simulated PIO card, through the comedi port backend on a
// modelled comedi 8255 subdevice, or through the gpio port backend on a modelled GPIO chip
// with the turnout card on its lines.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/card_test_program.h"
#include "card/card_bus.h"
#include "sim/simulated_pio.h"
#include "support/comedi_8255_model.h"
#include "support/console_fixture.h"
#include "support/gpio_card_bus_model.h"

namespace app_test {

struct PortAccess {
    bool is_out;
    std::uint16_t port;
    std::uint8_t value;
    friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

inline PortAccess out(std::uint16_t port, std::uint8_t value) {
    return {true, port, value};
}
inline PortAccess in(std::uint16_t port, std::uint8_t value) {
    return {false, port, value};
}

// Records every access, and when the clock stood at it.
class RecordingPorts : public card::PortIo {
  public:
    RecordingPorts(card::PortIo& ports, const console::EventSource& clock)
        : ports_(ports), clock_(clock) {}
    std::uint8_t in(std::uint16_t port) override {
        const std::uint8_t value = ports_.in(port);
        record({false, port, value});
        return value;
    }
    void out(std::uint16_t port, std::uint8_t value) override {
        ports_.out(port, value);
        record({true, port, value});
    }
    // The writes only, in order.
    std::vector<PortAccess> writes() const;
    // When each access like this one was made, in order.
    std::vector<console::Instant> times_of(const PortAccess& access) const;

    std::vector<PortAccess> accesses;
    std::vector<console::Instant> times;

  private:
    void record(const PortAccess& access) {
        accesses.push_back(access);
        times.push_back(clock_.now());
    }

    card::PortIo& ports_;
    const console::EventSource& clock_;
};

// The number of ticks after which the card reset's one-second pause ends.
inline constexpr int reset_pause_ticks = 18;

// The comedi way: the base the backend answers at (--comedi-pio-base), and the turnout
// card behind the modelled subdevice.
struct OverComedi {
    int comedi_pio_base = 528;
    int card_address = 128;
    int ack_after = 1;
};

// The GPIO way: the base the backend answers at (--gpio-pio-base), the chip and its
// wiring, and the items of --gpio-lines the program is given.
struct OverGpio {
    int gpio_pio_base = 528;
    support::GpioCardBusModel::Settings chip;
    std::vector<std::string> lines = support::GpioCardBusModel::pi_wiring_lines();
};

class FlowFixture {
  public:
    // step_every: the program's hands-free stepping interval.
    explicit FlowFixture(sim::SimSettings settings = {},
                         std::optional<console::Instant> step_every = std::nullopt);
    explicit FlowFixture(OverComedi board);
    // Throws StartupError when the chip refuses the lines.
    explicit FlowFixture(OverGpio board);

    // Runs the program with the script; the exit status, or nullopt when the script ran
    // out while the program still waited (the screen then shows where it stood).
    std::optional<int> run(std::vector<support::Step> script);

    std::string row(int row) { return host_.row(row); }
    const console::Screen& screen() { return host_.screen(); }
    const support::RecordingPresenter& presenter() const { return host_.presenter; }
    const sim::SimulatedPio& card() const { return *card_; }
    // The turnout card's registers, whichever way the program reaches it.
    const sim::SimulatedTurnoutCard::Registers& registers() const { return *registers_; }
    // The modelled subdevice, over comedi only.
    support::Comedi8255Model& comedi() { return *comedi_; }
    // The modelled chip, over GPIO only.
    support::GpioCardBusModel& gpio() { return *gpio_; }
    const std::vector<PortAccess>& accesses() const { return ports_.accesses; }
    std::vector<PortAccess> writes() const { return ports_.writes(); }
    std::vector<console::Instant> times_of(const PortAccess& access) const {
        return ports_.times_of(access);
    }
    // The fake clock, and how many steps the program's waits have taken.
    console::Instant now() const { return host_.events.now(); }
    std::size_t waits() const { return host_.events.waits(); }
    app::CardTestProgram& program() { return program_; }

  private:
    struct Backend {
        std::unique_ptr<card::PortIo> ports;
        const sim::SimulatedPio* card;
        const sim::SimulatedTurnoutCard::Registers* registers;
        support::Comedi8255Model* comedi = nullptr;
        std::unique_ptr<support::GpioCardBusModel> gpio;
    };
    FlowFixture(Backend backend, std::optional<console::Instant> step_every);

    support::ConsoleFixture host_;
    std::unique_ptr<support::GpioCardBusModel> gpio_;  // outlives the lines it lends
    std::unique_ptr<card::PortIo> backend_;
    const sim::SimulatedPio* card_;
    const sim::SimulatedTurnoutCard::Registers* registers_;
    support::Comedi8255Model* comedi_;
    RecordingPorts ports_;
    card::CardBus bus_;
    app::CardTestProgram program_;
};

// Steps that type a line and press Enter.
std::vector<support::Step> entry(std::string_view text);
// Enter on both prompts, then the reset pause runs out.
std::vector<support::Step> to_test_loop();
std::vector<support::Step> join(std::initializer_list<std::vector<support::Step>> parts);
// COUNT presses of Enter.
std::vector<support::Step> enters(int count);

// What the card interface shows when the card does not acknowledge.
inline const std::string fault_message =
    "Die Interfacekarte ist nicht in Ordnung, kein Betrieb m\x94"
    "glich!!!";

// Every cell, its colours and the cursor as the program left them, against the run on the
// simulated PIO card.
void expect_same_screen(const console::Screen& tried, const console::Screen& simulated,
                        const char* what);

}  // namespace app_test
