// The comedi port backend's calls on a comedi 8255 subdevice, on the modelled subdevice:
// which channels each access reaches. What the ports do, as for the GPIO lines, is in
// PioMode0.

#include "host/ports/comedi_pio.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "card/card_bus.h"
#include "support/comedi_8255_model.h"
#include "support/console_fixture.h"

namespace {

using Bitfield = support::Comedi8255Model::BitfieldCall;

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

// A read cycle switches port A to input for the read: a mode set each way, four channels
// configured for each, so that the chip gets the control word four times.
TEST(ComediPio, AReadCycleSetsPortAToInputAndBackWithAModeSetEach) {
    ComediPorts ports;
    support::ConsoleFixture host;
    card::CardBus bus(ports.pio, host.console);
    bus.set_port_block(528);
    const int status = host.run([&] {
        ports.pio.out(531, 136);
        bus.write_card_register(131, 0xA7);
        bus.read_card_register(131);
    });
    EXPECT_EQ(status, 0);
    // Port A was an input for the read and is an output again.
    EXPECT_EQ(ports.model.control_words().size(), 12u);
    EXPECT_EQ(ports.model.control_words()[7], 152);
    EXPECT_EQ(ports.model.control_words().back(), 136);
}

}  // namespace
