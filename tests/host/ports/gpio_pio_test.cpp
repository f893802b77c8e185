// The gpio port backend's mapping of the PIO card's ports onto the card bus's 21 GPIO
// lines, on the modelled chip. Bit n of a mask is the nth line of --gpio-lines: data 0-7,
// address 8-15, control 16-19, acknowledge 20.

#include "host/ports/gpio_pio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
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

TEST(GpioPio, AModeSetControlWordDirectsTheFourGroupsWithEveryOutputLow) {
    struct Case {
        std::uint8_t control_word;
        std::uint64_t outputs;
    };
    const Case cases[] = {
        {0x80, data | address | control | acknowledge},  // every port an output
        {0x88, data | address | control},  // the card bus: acknowledge on C's upper half
        {0x98, address | control},         // the same while the card drives the data
        {0x82, data | control | acknowledge},
        {0x81, data | address | acknowledge},
        {0x9B, 0},  // every port an input
    };
    for (const Case& c : cases) {
        GpioPorts ports;
        ports.pio.out(531, 0x80);
        ports.pio.out(528, 0xFF);  // outputs high, which the mode set takes back
        ports.pio.out(531, c.control_word);
        EXPECT_EQ(ports.chip.calls().back(), (Call{Kind::set_directions, c.outputs, 0}))
            << int{c.control_word};
        for (unsigned signal = 0; signal < 21; ++signal) {
            const unsigned offset = support::GpioCardBusModel::pi_wiring[signal];
            EXPECT_EQ(ports.chip.is_output(offset), ((c.outputs >> signal) & 1U) != 0)
                << int{c.control_word} << ", line " << signal;
            EXPECT_FALSE(ports.chip.level(offset)) << int{c.control_word} << ", line " << signal;
        }
    }
}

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

TEST(GpioPio, ControlWordsForOtherModesOrBitSetResetAreRefusedAndChangeNothing) {
    for (const std::uint8_t control_word : {0x00, 0x09, 0x0F, 0xA8, 0xC8, 0x8C}) {
        GpioPorts ports;
        try {
            ports.pio.out(531, control_word);
            ADD_FAILURE() << int{control_word} << " was taken";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), std::errc::not_supported) << int{control_word};
            EXPECT_NE(std::string(error.what()).find("port 531"), std::string::npos)
                << error.what();
        }
        EXPECT_TRUE(ports.chip.calls().empty()) << int{control_word};
    }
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

TEST(GpioPio, AReadGivesThePortsLinesAsTheyStand) {
    GpioPorts ports;
    ports.pio.out(531, 0x88);
    ports.pio.out(528, 0x5A);
    ports.pio.out(529, 0x80);
    ports.pio.out(530, 0x08);
    EXPECT_EQ(ports.pio.in(528), 0x5A);
    EXPECT_EQ(ports.pio.in(529), 0x80);
    // Control lines as driven, no acknowledge outside a cycle.
    EXPECT_EQ(ports.pio.in(530), 0x08);
    const std::size_t first = ports.chip.calls().size();
    EXPECT_EQ(ports.pio.in(531), 0);  // the control register is not read back
    // Beside the lines' ports nothing answers, as on a PC's empty bus.
    EXPECT_EQ(ports.pio.in(527), 255);
    EXPECT_EQ(ports.pio.in(532), 255);
    EXPECT_EQ(ports.chip.calls().size(), first) << "a read outside the ports reached the lines";
}

// Port C's acknowledge comes from the card, and port A as input reads what it drives: the
// read cycle through the lines returns the register the card holds.
TEST(GpioPio, ACardBusReadCycleReturnsWhatTheCardDrivesOnTheDataLines) {
    support::ConsoleFixture host{{support::Ticks{18}}};  // the reset's pause
    GpioPorts ports;
    card::CardBus bus(ports.pio, host.console);
    bus.set_port_block(528);
    host.run([&] {
        bus.reset_card_bus();
        bus.write_card_register(130, 0x6C);
        EXPECT_EQ(bus.read_card_register(130), 0x6C);
        EXPECT_EQ(bus.read_card_register(131), 0);
    });
    EXPECT_EQ(ports.chip.card().registers()[2], 0x6C);
    // The read's acknowledge poll and then the data lines, each in a call of its own.
    const std::vector<Call>& calls = ports.chip.calls();
    const auto data_read =
        std::find(calls.begin(), calls.end(), Call{Kind::get_values, data, 0x6C});
    ASSERT_NE(data_read, calls.end());
    EXPECT_EQ(*(data_read - 1), (Call{Kind::get_values, control | acknowledge, 0x120000}));
}

}  // namespace
