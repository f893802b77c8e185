/*
 * Checks the simulated card interface from the outside: bytes go out to four consecutive ports,
 * reads come back, and registers() shows what reached the turnout card. The usual sequence is a
 * control word to fix the port directions, an address on port B, data on port A, and last a strobe
 * on port C that makes the card act. The acknowledge comes back on port C and depends on how often
 * that port was read, so the number and order of reads matter here.
 */
#include "sim/simulated_pio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <stdexcept>

namespace {

constexpr std::uint16_t port_a = 528;
constexpr std::uint16_t port_b = 529;
constexpr std::uint16_t port_c = 530;
constexpr std::uint16_t control_port = 531;
// Bit 4 lies in the upper half of port C, so the card's answer shows only while the control word
// makes that half an input, as 136 does.
constexpr std::uint8_t ack = 16;

// One write strobe on the card bus, the way the card interface puts it on the ports.
void strobe_write(sim::SimulatedPio& pio, std::uint8_t address, std::uint8_t value) {
    // Address and data must stand on their ports before port C starts the strobe that makes the
    // card take them. The strobe is still on at return; writing 8 to port C ends it.
    pio.out(port_b, address);
    pio.out(port_a, value);
    pio.out(port_c, 12);
}

struct DirectionCase {
    const char* name;
    std::uint8_t control_word;
    std::uint16_t port;
    std::uint8_t written;
    std::uint8_t read_back;
};

TEST(SimulatedPio, ControlWordsSetTheDirectionOfEachPortAndHalf) {
    // The halves of port C have separate directions. With 136 only the lower half is an output, so
    // 0xF7 comes back as 0xF7 & 0x0F = 0x07; with 0x81 only the upper half is, giving 0xF0.
    const DirectionCase cases[] = {
        {"136: port A output", 136, port_a, 0x5A, 0x5A},
        {"152: port A input, undriven", 152, port_a, 0x5A, 0},
        {"136: port B output", 136, port_b, 0x81, 0x81},
        {"port B input", 0x82, port_b, 0x81, 0},
        {"136: C lower out, upper in", 136, port_c, 0xF7, 0x07},
        {"all outputs", 0x80, port_c, 0xF7, 0xF7},
        {"C lower in, upper out", 0x81, port_c, 0xF7, 0xF0},
        {"C both halves in", 0x89, port_c, 0xF7, 0},
    };
    for (const auto& c : cases) {
        sim::SimulatedPio pio;
        pio.out(control_port, c.control_word);
        pio.out(c.port, c.written);
        EXPECT_EQ(pio.in(c.port), c.read_back) << c.name;
    }
}

TEST(SimulatedPio, ModeSetClearsTheLatchesAndOtherControlWordsChangeNothing) {
    sim::SimulatedPio pio;
    pio.out(control_port, 136);
    pio.out(port_a, 0x33);
    pio.out(port_c, 8);
    pio.out(control_port, 0x07);  // bit set/reset, never sent by the program
    EXPECT_EQ(pio.in(port_a), 0x33);
    EXPECT_EQ(pio.in(port_c), 8);
    // Repeating the mode word keeps the directions but zeroes the latches, so ports must be
    // written after the control word, not before it.
    pio.out(control_port, 136);
    EXPECT_EQ(pio.in(port_a), 0);
    EXPECT_EQ(pio.in(port_c), 0);
}

TEST(SimulatedPio, WriteStrobeLatchesPortAIntoTheAddressedRegister) {
    struct Case {
        std::uint8_t address;
        std::uint8_t value;
        sim::SimulatedTurnoutCard::Registers expected;
    };
    // The offset from 128 picks the register: 130 - 128 = 2, so 0xA5 lands in the third. Comparing
    // the whole set also shows that the other registers stay 0.
    const Case cases[] = {
        {128, 0x01, {0x01, 0, 0, 0}},
        {129, 0x80, {0, 0x80, 0, 0}},
        {130, 0xA5, {0, 0, 0xA5, 0}},
        {131, 0xFF, {0, 0, 0, 0xFF}},
    };
    for (const auto& c : cases) {
        sim::SimulatedPio pio;
        pio.out(control_port, 136);
        strobe_write(pio, c.address, c.value);
        EXPECT_EQ(pio.registers(), c.expected) << int(c.address);
        EXPECT_EQ(pio.in(port_c)&ack, ack) << int(c.address);
    }
}

TEST(SimulatedPio, AddressesTheCardDoesNotAnswerGetNoAcknowledge) {
    // 127 and 132 lie directly beside the card's range 128..131; 0 and 255 are the ends of the
    // byte.
    for (const std::uint8_t address : {127, 132, 0, 255}) {
        sim::SimulatedPio pio;
        pio.out(control_port, 136);
        strobe_write(pio, address, 0xFF);
        for (int read = 0; read < 100; ++read) {
            ASSERT_EQ(pio.in(port_c)&ack, 0) << int(address);
        }
        EXPECT_EQ(pio.registers(), (sim::SimulatedTurnoutCard::Registers{})) << int(address);
    }
}

TEST(SimulatedPio, AcknowledgeComesOnTheNthReadOfPortCAndStays) {
    for (const int ack_after : {1, 2, 7, 10000}) {
        sim::SimulatedPio pio({.ack_after = ack_after});
        pio.out(control_port, 136);
        strobe_write(pio, 128, 1);
        // For ack_after = 7 this loop makes reads 1 to 6, all low, and the read after it is the
        // seventh. For 1 the body does not run.
        for (int read = 1; read < ack_after; ++read) {
            ASSERT_EQ(pio.in(port_c)&ack, 0) << ack_after << " read " << read;
        }
        EXPECT_EQ(pio.in(port_c)&ack, ack) << ack_after;
        EXPECT_EQ(pio.in(port_c)&ack, ack) << ack_after;
    }
}

TEST(SimulatedPio, AckAfterZeroNeverAcknowledges) {
    sim::SimulatedPio pio({.ack_after = 0});
    pio.out(control_port, 136);
    strobe_write(pio, 128, 0x42);
    for (int read = 0; read < 20000; ++read) {
        ASSERT_EQ(pio.in(port_c)&ack, 0) << read;
    }
}

TEST(SimulatedPio, IdleDropsTheAcknowledgeAndTheNextStrobeCountsAfresh) {
    sim::SimulatedPio pio({.ack_after = 3});
    pio.out(control_port, 136);
    strobe_write(pio, 128, 1);
    // The third of these reads brings the acknowledge, so the check after the loop is a fourth
    // read and sees it held.
    for (int read = 0; read < 3; ++read) {
        pio.in(port_c);
    }
    ASSERT_EQ(pio.in(port_c)&ack, ack);
    pio.out(port_c, 8);
    EXPECT_EQ(pio.in(port_c), 8);
    // Address and data are still latched, so port C alone starts another write, and the count
    // begins again: low, low, then high on the third read.
    pio.out(port_c, 12);
    EXPECT_EQ(pio.in(port_c)&ack, 0);
    EXPECT_EQ(pio.in(port_c)&ack, 0);
    EXPECT_EQ(pio.in(port_c)&ack, ack);
}

TEST(SimulatedPio, ReadStrobeDrivesTheRegisterOntoPortAWhileItIsAnInput) {
    sim::SimulatedPio pio;
    pio.out(control_port, 136);
    strobe_write(pio, 130, 0xA5);
    pio.out(port_c, 8);

    pio.out(control_port, 152);
    // The mode set has cleared port B, so the address must be written again before the read
    // strobe.
    pio.out(port_b, 130);
    pio.out(port_c, 2);
    EXPECT_EQ(pio.in(port_c)&ack, ack);
    EXPECT_EQ(pio.in(port_a), 0xA5);
    pio.out(port_c, 8);
    EXPECT_EQ(pio.in(port_a), 0) << "nothing drives the data lines after the strobe";

    pio.out(control_port, 136);  // port A an output: it shows its own latch
    pio.out(port_a, 0x11);
    pio.out(port_b, 130);
    pio.out(port_c, 2);
    EXPECT_EQ(pio.in(port_a), 0x11);
    EXPECT_EQ(pio.registers()[2], 0xA5) << "a read leaves the register alone";
}

TEST(SimulatedPio, BusResetClearsTheRegisters) {
    sim::SimulatedPio pio;
    pio.out(control_port, 136);
    strobe_write(pio, 129, 0x0F);
    pio.out(port_c, 8);
    pio.out(port_c, 1);
    EXPECT_EQ(pio.registers(), (sim::SimulatedTurnoutCard::Registers{}));
}

// Where no PIO card is, the simulated PC reads what a real one reads from its empty bus.
TEST(SimulatedPio, PortsOutsideTheCardReadTheEmptyBusAndIgnoreWrites) {
    sim::SimulatedPio pio({.pio_base = 700});
    for (const std::uint16_t port : {528, 529, 530, 531}) {
        pio.out(port, 0);
    }
    pio.out(703, 136);
    pio.out(701, 128);
    pio.out(700, 0x3C);
    for (const std::uint16_t port : {0, 528, 529, 530, 531, 699, 704, 65535}) {
        EXPECT_EQ(pio.in(port), 255) << port;
    }
    EXPECT_EQ(pio.in(703), 0) << "the control register cannot be read back";
    EXPECT_EQ(pio.in(700), 0x3C);
    pio.out(702, 12);
    EXPECT_EQ(pio.registers()[0], 0x3C);
}

TEST(SimulatedPio, SettingsOutOfRangeAreRefusedWithTheOptionNamed) {
    struct Case {
        sim::SimSettings settings;
        const char* option;
    };
    // Four ports must fit in 16 bits, so the highest base is 65532 (65532 + 3 = 65535). Likewise
    // the highest card address is 252, whose last register is 255.
    const Case refused[] = {
        {{.pio_base = -1}, "--sim-pio-base"},
        {{.pio_base = 65533}, "--sim-pio-base"},
        {{.card_address = -1}, "--sim-card-address"},
        {{.card_address = 253}, "--sim-card-address"},
        // A card's address is a multiple of 4: its four registers are N..N+3.
        {{.card_address = 130}, "--sim-card-address"},
        {{.card_address = 251}, "--sim-card-address"},
        {{.ack_after = -1}, "--sim-ack-after"},
    };
    for (const auto& c : refused) {
        try {
            sim::SimulatedPio pio(c.settings);
            ADD_FAILURE() << "accepted " << c.option;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.option), std::string::npos) << error.what();
        }
    }
    const sim::SimSettings accepted[] = {
        {.pio_base = 0},       {.pio_base = 65532}, {.card_address = 0},
        {.card_address = 252}, {.card_address = 4}, {.ack_after = 0},
    };
    for (const auto& settings : accepted) {
        EXPECT_NO_THROW(sim::SimulatedPio{settings});
    }
}

TEST(SimulatedPio, CardAtTheTopOfTheBusAndAtTheTopOfThePortSpace) {
    // Register 3 is reached at address 252 + 3 = 255 and the control word at port 65535, so
    // neither sum may wrap round.
    sim::SimulatedPio pio({.pio_base = 65532, .card_address = 252});
    pio.out(65535, 136);
    pio.out(65533, 255);
    pio.out(65532, 0x99);
    pio.out(65534, 12);
    EXPECT_EQ(pio.in(65534) & ack, ack);
    EXPECT_EQ(pio.registers()[3], 0x99);
}

}  // namespace
