// The comedi port backend's mapping of the PIO card's ports onto a comedi 8255 subdevice,
// on the modelled subdevice.

#include "host/ports/comedi_pio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "card/card_bus.h"
#include "host/ports/port_trace.h"
#include "output_host.h"
#include "sim/simulated_pio.h"
#include "support/comedi_8255_model.h"
#include "support/console_fixture.h"
#include "temp_file.h"

namespace {

using Direction = host::ComediDio::Direction;
using Configure = support::Comedi8255Model::ConfigureCall;
using Bitfield = support::Comedi8255Model::BitfieldCall;
constexpr Direction in = Direction::input;
constexpr Direction out = Direction::output;

// The backend at `base` on a modelled subdevice that stays inspectable.
struct ComediPorts {
    explicit ComediPorts(std::uint16_t base = 528)
        : owned(std::make_unique<support::Comedi8255Model>()),
          model(*owned),
          pio(std::move(owned), base) {}

    std::unique_ptr<support::Comedi8255Model> owned;
    support::Comedi8255Model& model;
    host::ComediPio pio;
};

TEST(ComediPio, AModeSetControlWordDirectsTheFourGroupsOneChannelEach) {
    struct Case {
        std::uint8_t control_word;
        Direction port_a, port_b, port_c_lower, port_c_upper;
        std::uint32_t output_channels;
    };
    const Case cases[] = {
        {0x80, out, out, out, out, 0xFFFFFF},  // every port an output
        {0x88, out, out, out, in, 0x0FFFFF},   // the card bus: acknowledge on C's upper half
        {0x98, in, out, out, in, 0x0FFF00},    // the same while the card drives the data
        {0x90, in, out, out, out, 0xFFFF00},  {0x82, out, in, out, out, 0xFF00FF},
        {0x81, out, out, in, out, 0xF0FFFF},  {0x89, out, out, in, in, 0x00FFFF},
        {0x9B, in, in, in, in, 0x000000},  // every port an input
    };
    for (const Case& c : cases) {
        ComediPorts ports;
        ports.pio.out(531, 0x80);  // from all outputs, so that every case changes something
        ports.pio.out(531, c.control_word);
        const std::vector<Configure> expected = {{0, out},
                                                 {8, out},
                                                 {16, out},
                                                 {20, out},
                                                 {0, c.port_a},
                                                 {8, c.port_b},
                                                 {16, c.port_c_lower},
                                                 {20, c.port_c_upper}};
        EXPECT_EQ(ports.model.configure_calls(), expected) << int{c.control_word};
        EXPECT_EQ(ports.model.output_channels(), c.output_channels) << int{c.control_word};
        // The driver's last control word to the chip is the one the program wrote.
        EXPECT_EQ(ports.model.control_words().back(), c.control_word) << int{c.control_word};
        EXPECT_TRUE(ports.model.bitfield_calls().empty()) << int{c.control_word};
    }
}

TEST(ComediPio, ControlWordsForOtherModesOrBitSetResetAreRefusedAndChangeNothing) {
    struct Case {
        std::uint8_t control_word;
        const char* reason;
    };
    const Case cases[] = {
        {0x00, "bit set/reset"}, {0x01, "bit set/reset"}, {0x0F, "bit set/reset"},
        {0x7F, "bit set/reset"}, {0xA0, "mode 1 or 2"},   {0xC0, "mode 1 or 2"},
        {0xE0, "mode 1 or 2"},   {0x84, "mode 1 or 2"},   {0xAC, "mode 1 or 2"},
        {0xFF, "mode 1 or 2"},
    };
    for (const Case& c : cases) {
        ComediPorts ports;
        ports.pio.out(531, 0x88);
        try {
            ports.pio.out(531, c.control_word);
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
        EXPECT_EQ(ports.model.configure_calls().size(), 4u) << int{c.control_word};
        EXPECT_EQ(ports.model.output_channels(), 0x0FFFFFu) << int{c.control_word};
    }
}

TEST(ComediPio, AWriteToAPortWritesExactlyThatPortsEightChannels) {
    struct Case {
        std::uint16_t base;
        std::uint16_t port;
        std::uint8_t value;
        Bitfield call;
    };
    const Case cases[] = {
        {528, 528, 0x5A, {0x0000FF, 0x00005A}}, {528, 529, 0x80, {0x00FF00, 0x008000}},
        {528, 529, 0x00, {0x00FF00, 0x000000}}, {528, 530, 0x0C, {0xFF0000, 0x0C0000}},
        {528, 530, 0xFF, {0xFF0000, 0xFF0000}}, {768, 768, 0x01, {0x0000FF, 0x000001}},
        {768, 770, 0x08, {0xFF0000, 0x080000}}, {796, 797, 0xFF, {0x00FF00, 0x00FF00}},
    };
    for (const Case& c : cases) {
        ComediPorts ports(c.base);
        ports.pio.out(c.port, c.value);
        EXPECT_EQ(ports.model.bitfield_calls(), std::vector<Bitfield>{c.call}) << c.port;
        EXPECT_TRUE(ports.model.configure_calls().empty()) << c.port;
    }
}

TEST(ComediPio, AReadReturnsThatPortsEightChannelsAndWritesNothing) {
    ComediPorts ports;
    ports.pio.out(531, 0x80);
    ports.pio.out(528, 0x5A);
    ports.pio.out(529, 0xA5);
    ports.pio.out(530, 0xC3);
    const std::size_t writes = ports.model.bitfield_calls().size();
    EXPECT_EQ(ports.pio.in(528), 0x5A);
    EXPECT_EQ(ports.pio.in(529), 0xA5);
    EXPECT_EQ(ports.pio.in(530), 0xC3);
    const std::vector<Bitfield> reads(
        ports.model.bitfield_calls().begin() + static_cast<std::ptrdiff_t>(writes),
        ports.model.bitfield_calls().end());
    EXPECT_EQ(reads, (std::vector<Bitfield>{{0, 0}, {0, 0}, {0, 0}}));
}

// Outside the block nothing answers, as on a PC's empty bus; the control register cannot be
// read back.
TEST(ComediPio, PortsOutsideTheBlockReadTheEmptyBusTheControlRegisterZeroAndReachNothing) {
    struct Case {
        std::uint16_t base;
        std::vector<std::uint16_t> ports;
    };
    const Case cases[] = {
        {528, {0, 527, 532, 799, 65535}},
        {768, {528, 530, 531, 767, 772}},
    };
    for (const Case& c : cases) {
        ComediPorts ports(c.base);
        for (const std::uint16_t port : c.ports) {
            ports.pio.out(port, 0);
            EXPECT_EQ(ports.pio.in(port), 255) << port;
        }
        EXPECT_EQ(ports.pio.in(static_cast<std::uint16_t>(c.base + 3)), 0) << c.base;
        EXPECT_TRUE(ports.model.configure_calls().empty()) << c.base;
        EXPECT_TRUE(ports.model.bitfield_calls().empty()) << c.base;
    }
}

// A read cycle switches port A to input: the data read there is what the card drives.
TEST(ComediPio, AReadCycleReadsWhatTheCardDrivesOntoPortA) {
    ComediPorts ports;
    support::ConsoleFixture host;
    card::CardBus bus(ports.pio, host.console);
    bus.set_port_block(528);
    console::Integer result = -1;
    const int status = host.run([&] {
        ports.pio.out(531, 136);
        bus.write_card_register(131, 0xA7);
        result = bus.read_card_register(131);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result, 0xA7);
    EXPECT_EQ(ports.model.chip().registers()[3], 0xA7);
    // Port A was an input for the read and is an output again.
    EXPECT_EQ(ports.model.control_words().size(), 12u);
    EXPECT_EQ(ports.model.control_words()[7], 152);
    EXPECT_EQ(ports.model.control_words().back(), 136);
}

// The same accesses give the same trace over comedi as over the simulated PIO card.
TEST(ComediPio, TheTraceShowsTheSameLinesAsOverTheSimulatedCard) {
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
    TempFile over_comedi;
    sim::SimulatedPio simulated;
    ComediPorts comedi;
    OutputHost host;
    {
        host::PortTrace trace = host.trace(simulated, over_simulation.path());
        session(trace);
    }
    {
        host::PortTrace trace = host.trace(comedi.pio, over_comedi.path());
        session(trace);
    }
    EXPECT_EQ(over_comedi.contents(), over_simulation.contents());
    EXPECT_NE(over_comedi.contents().find("in 530 28\n"), std::string::npos)
        << over_comedi.contents();
    EXPECT_EQ(comedi.model.chip().registers()[0], 7);
}

}  // namespace
