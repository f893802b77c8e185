// The gpio port backend's calls on the card bus's 21 GPIO lines, on the modelled chip: the
// lines each access sets or reads, and their pull-downs. What the ports do, as on a comedi
// subdevice, is in PioMode0. Bit n of a mask is the nth line of --gpio-lines: data 0-7,
// address 8-15, control 16-19, acknowledge 20.

#include "host/ports/gpio_pio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "card/card_bus.h"
#include "host/ports/gpio_chip_check.h"
#include "host/ports/port_access.h"
#include "support/console_fixture.h"
#include "support/gpio_card_bus_model.h"

namespace {

using Call = support::GpioCardBusModel::Call;
using Kind = Call::Kind;

constexpr std::uint64_t data = 0x0000FF;
constexpr std::uint64_t address = 0x00FF00;
constexpr std::uint64_t control = 0x0F0000;
constexpr std::uint64_t acknowledge = 0x100000;

// The backend at `base` on a modelled chip that stays inspectable.
struct GpioPorts {
    explicit GpioPorts(std::uint16_t base = 528, support::GpioCardBusModel::Settings settings = {})
        : chip(std::move(settings)),
          pio(host::request_card_bus_lines(chip, "/dev/gpiochip0",
                                           support::GpioCardBusModel::pi_wiring_lines())
                  .lines,
              base) {}

    std::vector<Call> calls_after(std::size_t first) const {
        return {chip.calls().begin() + static_cast<std::ptrdiff_t>(first), chip.calls().end()};
    }

    support::GpioCardBusModel chip;
    host::GpioPio pio;
};

// An unwired or unpowered bus rests low on the lines the program reads: the acknowledge,
// always an input, and the data lines while they are inputs; the lines the program drives
// get no bias.
TEST(GpioPio, TheAcknowledgeAndTheDataLinesAsInputsArePulledDown) {
    struct Case {
        const char* when;
        std::optional<std::uint8_t> control_word;  // none: as requested, before a mode set
        std::uint64_t pulled_down;
    };
    const Case cases[] = {
        {"as requested", std::nullopt, data | acknowledge},
        {"in the test's mode", 0x88, acknowledge},
        {"in a read cycle", 0x98, data | acknowledge},
        {"every port an output", 0x80, 0},
        {"every port an input", 0x9B, data | acknowledge},
    };
    for (const Case& c : cases) {
        GpioPorts ports;
        if (c.control_word) {
            ports.pio.out(531, *c.control_word);
        }
        for (unsigned signal = 0; signal < 21; ++signal) {
            const unsigned offset = support::GpioCardBusModel::pi_wiring[signal];
            EXPECT_EQ(ports.chip.is_pulled_down(offset), ((c.pulled_down >> signal) & 1U) != 0)
                << c.when << ", line " << signal;
        }
    }
}

// The refusal reaches the operator at the end of the run; other ways have nothing to tell.
TEST(GpioPio, AChipsRefusalOfThePullDownsIsTheRunsClosingNotice) {
    support::GpioCardBusModel chip({.refuses_bias = true});
    host::CardBusLines taken = host::request_card_bus_lines(
        chip, "/dev/gpiochip0", support::GpioCardBusModel::pi_wiring_lines());
    const host::GpioPio pio(std::move(taken.lines), 528, taken.bias_refusal);
    ASSERT_TRUE(taken.bias_refusal.has_value());
    EXPECT_EQ(host::port_access_notice(pio), taken.bias_refusal);
    EXPECT_EQ(host::port_access_notice(GpioPorts().pio), std::nullopt);
    EXPECT_EQ(host::port_access_notice(*host::open_port_access(cli::PortBackend::sim)),
              std::nullopt);
}

TEST(GpioPio, AWriteSetsThePortsOutputLinesInOneCall) {
    struct Case {
        const char* what;
        std::uint8_t control_word;
        std::uint16_t port;
        std::uint8_t value;
        std::vector<Call> calls;  // after the mode set
    };
    const Case cases[] = {
        {"port A", 0x88, 528, 0xA5, {{Kind::set_values, data, 0xA5}}},
        {"port B", 0x88, 529, 0x81, {{Kind::set_values, address, 0x8100}}},
        // Bits 4-7 have no output line while the upper half is an input.
        {"port C, lower half", 0x88, 530, 0xFC, {{Kind::set_values, control, 0x0C0000}}},
        {"port C, both halves out",
         0x80,
         530,
         0xFF,
         {{Kind::set_values, control | acknowledge, 0x1F0000}}},
        {"port A as input", 0x98, 528, 0xFF, {}},
        {"port C as input", 0x89, 530, 0xFF, {}},
        {"below the block", 0x88, 527, 0xFF, {}},
        {"above the block", 0x88, 532, 0xFF, {}},
    };
    for (const Case& c : cases) {
        GpioPorts ports;
        ports.pio.out(531, c.control_word);
        const std::size_t first = ports.chip.calls().size();
        ports.pio.out(c.port, c.value);
        EXPECT_EQ(ports.calls_after(first), c.calls) << c.what;
    }
}

// A read cycle looks at the acknowledge and then reads the data lines, each in a call of
// its own.
TEST(GpioPio, AReadCycleReadsTheDataLinesOnceTheAcknowledgeCame) {
    support::ConsoleFixture host{{support::Ticks{18}}};  // the reset's pause
    GpioPorts ports;
    card::CardBus bus(ports.pio, host.console);
    bus.set_port_block(528);
    host.run([&] {
        bus.reset_card_bus();
        bus.write_card_register(130, 0x6C);
        bus.read_card_register(130);
    });
    // The read's acknowledge poll and then the data lines, each in a call of its own.
    const std::vector<Call>& calls = ports.chip.calls();
    const auto data_read =
        std::find(calls.begin(), calls.end(), Call{Kind::get_values, data, 0x6C});
    ASSERT_NE(data_read, calls.end());
    EXPECT_EQ(*(data_read - 1), (Call{Kind::get_values, control | acknowledge, 0x120000}));
}

}  // namespace
