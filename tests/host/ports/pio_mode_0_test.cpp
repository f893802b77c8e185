// The two backends that play the 8255 in mode 0 on other hardware, a comedi subdevice and
// the card bus's GPIO lines, each on its model: what the PIO card's ports do whichever of
// them plays it. What each asks of its own device is in its own suite (ComediPio, GpioPio).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "card/card_bus.h"
#include "host/ports/comedi_pio.h"
#include "host/ports/gpio_chip_check.h"
#include "host/ports/gpio_pio.h"
#include "host/ports/port_trace.h"
#include "output_host.h"
#include "sim/simulated_pio.h"
#include "support/comedi_8255_model.h"
#include "support/console_fixture.h"
#include "support/gpio_card_bus_model.h"
#include "temp_file.h"

namespace {

// Which of the four groups a mode set directs are outputs: port A, port B, port C's lower
// and upper half.
struct Groups {
    bool port_a, port_b, port_c_lower, port_c_upper;
    friend bool operator==(const Groups&, const Groups&) = default;
};

// The comedi backend at `base` on a modelled subdevice that stays inspectable.
struct ComediBackend {
    explicit ComediBackend(std::uint16_t base = 528)
        : owned(std::make_unique<support::Comedi8255Model>()),
          model(*owned),
          pio(std::move(owned), base) {}

    Groups outputs() const {
        const std::uint32_t channels = model.output_channels();
        return {(channels & 0x0000FF) != 0, (channels & 0x00FF00) != 0, (channels & 0x0F0000) != 0,
                (channels & 0xF00000) != 0};
    }
    std::size_t device_calls() const {
        return model.configure_calls().size() + model.bitfield_calls().size();
    }
    // The calls that change something: a configuration, a bitfield call that writes.
    std::size_t writes() const {
        return model.configure_calls().size() +
               static_cast<std::size_t>(
                   std::count_if(model.bitfield_calls().begin(), model.bitfield_calls().end(),
                                 [](const support::Comedi8255Model::BitfieldCall& call) {
                                     return call.write_mask != 0;
                                 }));
    }
    const sim::SimulatedTurnoutCard::Registers& card_registers() const {
        return model.chip().registers();
    }

    // After the mode set from all outputs, port A written high: one channel of each group
    // configured, so that the driver's last control word to the chip is the one the program
    // wrote, and no port written but by that write.
    void expect_mode_set(std::uint8_t control_word, const Groups& outputs) const {
        using Direction = host::ComediDio::Direction;
        const auto direction = [](bool output) {
            return output ? Direction::output : Direction::input;
        };
        const std::vector<support::Comedi8255Model::ConfigureCall> expected = {
            {0, Direction::output},
            {8, Direction::output},
            {16, Direction::output},
            {20, Direction::output},
            {0, direction(outputs.port_a)},
            {8, direction(outputs.port_b)},
            {16, direction(outputs.port_c_lower)},
            {20, direction(outputs.port_c_upper)}};
        EXPECT_EQ(model.configure_calls(), expected) << int{control_word};
        const std::uint32_t channels =
            (outputs.port_a ? 0x0000FFU : 0U) | (outputs.port_b ? 0x00FF00U : 0U) |
            (outputs.port_c_lower ? 0x0F0000U : 0U) | (outputs.port_c_upper ? 0xF00000U : 0U);
        EXPECT_EQ(model.output_channels(), channels) << int{control_word};
        EXPECT_EQ(model.control_words().back(), control_word) << int{control_word};
        EXPECT_EQ(model.bitfield_calls(),
                  (std::vector<support::Comedi8255Model::BitfieldCall>{{0x0000FF, 0x0000FF}}))
            << int{control_word};
    }

    std::unique_ptr<support::Comedi8255Model> owned;
    support::Comedi8255Model& model;
    host::ComediPio pio;
};

// The GPIO backend at `base` on a modelled chip wired as the Raspberry Pi example.
struct GpioBackend {
    explicit GpioBackend(std::uint16_t base = 528)
        : pio(host::request_card_bus_lines(chip, "/dev/gpiochip0",
                                           support::GpioCardBusModel::pi_wiring_lines())
                  .lines,
              base) {}

    Groups outputs() const {
        const auto output = [this](unsigned signal) {
            return chip.is_output(support::GpioCardBusModel::pi_wiring[signal]);
        };
        return {output(0), output(8), output(16), output(20)};
    }
    std::size_t device_calls() const { return chip.calls().size(); }
    // The calls that change something: all but those that read the lines.
    std::size_t writes() const {
        using Kind = support::GpioCardBusModel::Call::Kind;
        return static_cast<std::size_t>(
            std::count_if(chip.calls().begin(), chip.calls().end(),
                          [](const auto& call) { return call.kind != Kind::get_values; }));
    }
    const sim::SimulatedTurnoutCard::Registers& card_registers() const {
        return chip.card().registers();
    }

    // The directions in one call, and as on the 8255 every output starts low: the levels
    // the ports were given before the mode set are taken back.
    void expect_mode_set(std::uint8_t control_word, const Groups& outputs) const {
        using Call = support::GpioCardBusModel::Call;
        const std::uint64_t mask =
            (outputs.port_a ? 0x0000FFU : 0U) | (outputs.port_b ? 0x00FF00U : 0U) |
            (outputs.port_c_lower ? 0x0F0000U : 0U) | (outputs.port_c_upper ? 0x100000U : 0U);
        EXPECT_EQ(chip.calls().back(), (Call{Call::Kind::set_directions, mask, 0}))
            << int{control_word};
        for (unsigned signal = 0; signal < 21; ++signal) {
            const unsigned offset = support::GpioCardBusModel::pi_wiring[signal];
            EXPECT_EQ(chip.is_output(offset), ((mask >> signal) & 1U) != 0)
                << int{control_word} << ", line " << signal;
            EXPECT_FALSE(chip.level(offset)) << int{control_word} << ", line " << signal;
        }
    }

    support::GpioCardBusModel chip;
    host::GpioPio pio;
};

template <typename Backend>
class PioMode0 : public ::testing::Test {};

using Backends = ::testing::Types<ComediBackend, GpioBackend>;
struct BackendNames {
    template <typename Backend>
    static std::string GetName(int /*index*/) {
        return std::is_same_v<Backend, ComediBackend> ? "comedi" : "gpio";
    }
};
TYPED_TEST_SUITE(PioMode0, Backends, BackendNames);

TYPED_TEST(PioMode0, AModeSetControlWordDirectsTheFourGroups) {
    constexpr bool in = false;
    constexpr bool out = true;
    struct Case {
        std::uint8_t control_word;
        Groups outputs;
    };
    const Case cases[] = {
        {0x80, {out, out, out, out}},  // every port an output
        {0x88, {out, out, out, in}},   // the card bus: acknowledge on C's upper half
        {0x98, {in, out, out, in}},    // the same while the card drives the data
        {0x90, {in, out, out, out}},  {0x82, {out, in, out, out}}, {0x81, {out, out, in, out}},
        {0x89, {out, out, in, in}},   {0x9B, {in, in, in, in}},  // every port an input
    };
    for (const Case& c : cases) {
        TypeParam backend;
        backend.pio.out(531, 0x80);  // from all outputs, so that every case changes something
        backend.pio.out(528, 0xFF);  // and outputs high
        backend.pio.out(531, c.control_word);
        EXPECT_EQ(backend.outputs(), c.outputs) << int{c.control_word};
        backend.expect_mode_set(c.control_word, c.outputs);
    }
}

TYPED_TEST(PioMode0, ControlWordsForOtherModesOrBitSetResetAreRefusedAndChangeNothing) {
    struct Case {
        std::uint8_t control_word;
        const char* reason;
    };
    const Case cases[] = {
        {0x00, "bit set/reset"}, {0x01, "bit set/reset"}, {0x09, "bit set/reset"},
        {0x0F, "bit set/reset"}, {0x7F, "bit set/reset"}, {0xA0, "mode 1 or 2"},
        {0xC0, "mode 1 or 2"},   {0xE0, "mode 1 or 2"},   {0x84, "mode 1 or 2"},
        {0xA8, "mode 1 or 2"},   {0xAC, "mode 1 or 2"},   {0xC8, "mode 1 or 2"},
        {0x8C, "mode 1 or 2"},   {0xFF, "mode 1 or 2"},
    };
    for (const Case& c : cases) {
        TypeParam backend;
        backend.pio.out(531, 0x88);
        const std::size_t calls = backend.device_calls();
        try {
            backend.pio.out(531, c.control_word);
            ADD_FAILURE() << "accepted " << int{c.control_word};
        } catch (const std::system_error& error) {
            const std::string message = error.what();
            EXPECT_EQ(error.code(), std::make_error_code(std::errc::not_supported));
            EXPECT_NE(
                message.find("control word " + std::to_string(c.control_word) + " to port 531 "),
                std::string::npos)
                << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_NE(message.find("mode 0 only"), std::string::npos) << message;
        }
        EXPECT_EQ(backend.device_calls(), calls) << int{c.control_word};
        EXPECT_EQ(backend.outputs(), (Groups{true, true, true, false})) << int{c.control_word};
    }
}

// Outputs read back what they were given: port C's control lines in its lower half (the
// acknowledge, an input, is low outside a cycle).
TYPED_TEST(PioMode0, AReadReturnsThePortsLinesAsTheyStand) {
    TypeParam backend;
    backend.pio.out(531, 0x88);
    backend.pio.out(528, 0x5A);
    backend.pio.out(529, 0xA5);
    backend.pio.out(530, 0x08);
    const std::size_t calls = backend.device_calls();
    const std::size_t writes = backend.writes();
    EXPECT_EQ(backend.pio.in(528), 0x5A);
    EXPECT_EQ(backend.pio.in(529), 0xA5);
    EXPECT_EQ(backend.pio.in(530), 0x08);
    // Each read is one call to the device, and it writes nothing.
    EXPECT_EQ(backend.device_calls(), calls + 3);
    EXPECT_EQ(backend.writes(), writes);
}

// Outside the block nothing answers, as on a PC's empty bus, and nothing reaches the
// device; the control register cannot be read back.
TYPED_TEST(PioMode0, PortsOutsideTheBlockReadTheEmptyBusTheControlRegisterZeroAndReachNothing) {
    struct Case {
        std::uint16_t base;
        std::vector<std::uint16_t> ports;
    };
    const Case cases[] = {
        {528, {0, 527, 532, 799, 65535}},
        {768, {528, 530, 531, 767, 772}},
    };
    for (const Case& c : cases) {
        TypeParam backend(c.base);
        for (const std::uint16_t port : c.ports) {
            backend.pio.out(port, 0);
            EXPECT_EQ(backend.pio.in(port), 255) << port;
        }
        EXPECT_EQ(backend.pio.in(static_cast<std::uint16_t>(c.base + 3)), 0) << c.base;
        EXPECT_EQ(backend.device_calls(), 0u) << c.base;
    }
}

// Port C's acknowledge comes from the card, and port A as input reads what it drives: the
// card bus's read cycle returns the register the card holds.
TYPED_TEST(PioMode0, ACardBusReadCycleReturnsWhatTheCardDrivesOntoPortA) {
    support::ConsoleFixture host{{support::Ticks{18}}};  // the reset's pause
    TypeParam backend;
    card::CardBus bus(backend.pio, host.console);
    bus.set_port_block(528);
    const int status = host.run([&] {
        bus.reset_card_bus();
        bus.write_card_register(130, 0x6C);
        bus.write_card_register(131, 0xA7);
        EXPECT_EQ(bus.read_card_register(131), 0xA7);
        EXPECT_EQ(bus.read_card_register(130), 0x6C);
        EXPECT_EQ(bus.read_card_register(129), 0);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(backend.card_registers()[2], 0x6C);
    EXPECT_EQ(backend.card_registers()[3], 0xA7);
    // Port A was an input for the reads and is an output again.
    EXPECT_EQ(backend.outputs(), (Groups{true, true, true, false}));
}

// The same accesses give the same trace as over the simulated PIO card.
TYPED_TEST(PioMode0, TheTraceShowsTheSameLinesAsOverTheSimulatedCard) {
    auto session = [](card::PortIo& ports) {
        ports.out(531, 136);
        ports.out(530, 1);
        ports.out(530, 8);
        ports.out(529, 128);
        ports.out(528, 7);
        ports.out(530, 12);
        ports.in(530);
        ports.out(530, 8);
        ports.in(527);
    };
    TempFile over_simulation;
    TempFile over_backend;
    sim::SimulatedPio simulated;
    TypeParam backend;
    OutputHost host;
    {
        host::PortTrace trace = host.trace(simulated, over_simulation.path());
        session(trace);
    }
    {
        host::PortTrace trace = host.trace(backend.pio, over_backend.path());
        session(trace);
    }
    EXPECT_EQ(over_backend.contents(), over_simulation.contents());
    EXPECT_NE(over_backend.contents().find("in 530 28\n"), std::string::npos)
        << over_backend.contents();
    EXPECT_EQ(backend.card_registers()[0], 7);
}

}  // namespace
