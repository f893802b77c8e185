/*
 * Checks the card bus access by access: write, read and probe cycles, the bus reset, and the port
 * numbers derived from the PIO base. CardOnSimulation puts a recorder between the bus and the
 * simulated PIO card, so what goes through the bus lands in the trace, while set-up and later
 * looks made straight on card.pio stay out of it. Calls that may end the program run inside
 * host.run, which turns the ending into an exit status. The three kinds of cycle share one table
 * of acknowledge timings.
 */
#include <gtest/gtest.h>

#include <optional>

#include "card_fixture.h"
#include "console/program_end.h"

namespace {

// Reading port C gives back the strobe pattern in the low four bits; the acknowledge adds 16. A
// write poll thus sees 12 until the card answers, then 28, and a read poll sees 2, then 18.
constexpr std::uint8_t write_strobe_seen = 12;
constexpr std::uint8_t write_strobe_acknowledged = 12 | 16;
constexpr std::uint8_t read_strobe_seen = 2;
constexpr std::uint8_t read_strobe_acknowledged = 2 | 16;

// The reads expected in a poll are reads_without_acknowledge plus one if last_read_acknowledged.
// Acknowledged on read 10000 means 9999 + 1. In the last case 10000 + 1 reads are made and the
// cycle still counts as a fault. The exit status is that of a write or read cycle; the probe test
// uses it just to tell whether the card answered in time.
struct CycleCase {
    const char* name;
    int ack_after;
    int reads_without_acknowledge;
    bool last_read_acknowledged;
    int exit_status;
};

// The card answers at once, on the very last read that counts, never, and one read too
// late: the 10001st read is made, but its acknowledge is not used.
const CycleCase cycle_cases[] = {
    {"acknowledged at once", 1, 0, true, console::exit_status::done},
    {"acknowledged on read 10000", 10000, 9999, true, console::exit_status::done},
    {"never acknowledged", 0, 10001, false, console::exit_status::card_fault},
    {"acknowledged on read 10001", 10001, 10000, true, console::exit_status::card_fault},
};

TEST(WriteCardRegister, AddressDataStrobePollAndIdleInThisOrder) {
    for (const auto& c : cycle_cases) {
        CardOnSimulation card({.ack_after = c.ack_after});
        card.program_8255();
        const int status = card.host.run([&] { card.bus.write_card_register(130, 0x40); });

        Trace expected;
        expected << out(port_b, 130) << out(port_a, 0x40) << out(port_c, 12);
        // A count of 0, for the card that answers at once, adds nothing to the trace.
        expected.repeat(c.reads_without_acknowledge, in(port_c, write_strobe_seen));
        if (c.last_read_acknowledged) {
            expected << in(port_c, write_strobe_acknowledged);
        }
        // Port C goes back to idle on a fault as well, unlike in the read cycle.
        expected << out(port_c, 8);
        EXPECT_EQ(card.ports.accesses(), expected.accesses()) << c.name;
        EXPECT_EQ(status, c.exit_status) << c.name;
        // The strobe alone stores the value, so it arrives in register 130 - 128 = 2 even when the
        // acknowledge is late or missing.
        EXPECT_EQ(card.pio.registers()[2], 0x40) << c.name;
    }
}

TEST(ReadCardRegister, PortAInputAddressStrobePollDataThenBackToOutputAndIdle) {
    for (const auto& c : cycle_cases) {
        CardOnSimulation card({.ack_after = c.ack_after});
        card.preload(131, 0xA7);
        // A port read yields 0 to 255, so -1 can only mean that the assignment in the run below
        // never happened.
        console::Integer result = -1;
        const int status = card.host.run([&] { result = card.bus.read_card_register(131); });

        Trace expected;
        expected << out(control_port, 152) << out(port_b, 131) << out(port_c, 2);
        expected.repeat(c.reads_without_acknowledge, in(port_c, read_strobe_seen));
        if (c.last_read_acknowledged) {
            expected << in(port_c, read_strobe_acknowledged);
        }
        // The data byte is read before the outcome of the poll is acted on, so this read is in the
        // trace for a silent card too.
        expected << in(port_a, 0xA7);
        // Control word 136 makes port A an output again and 8 sets port C to idle. A fault ends
        // the program before both writes.
        if (c.exit_status == console::exit_status::done) {
            expected << out(control_port, 136) << out(port_c, 8);
            EXPECT_EQ(result, 0xA7) << c.name;
        } else {
            EXPECT_EQ(result, -1) << c.name << ": the read must not return";
            // Port A is still an input (it shows what the card drives, not its latch)
            // and port C still carries the read strobe.
            card.pio.out(port_a, 0x11);
            // The 0x11 was written straight to the simulated card, so it does not show up in the
            // trace compared below.
            EXPECT_EQ(card.pio.in(port_a), 0xA7) << c.name;
            EXPECT_EQ(card.pio.in(port_c)&0x0F, 2) << c.name;
        }
        EXPECT_EQ(card.ports.accesses(), expected.accesses()) << c.name;
        EXPECT_EQ(status, c.exit_status) << c.name;
    }
}

// The probe shares the read cycle's steps; a card that does not answer is reported, not a
// fault: the 8255 goes back to port A output and port C idle, and the program goes on.
TEST(ProbeCardRegister, ReadCycleThatReportsSilenceAndLeavesThe8255AsAfterAGoodRead) {
    for (const auto& c : cycle_cases) {
        CardOnSimulation card({.ack_after = c.ack_after});
        card.preload(131, 0xA7);
        std::optional<console::Integer> result;
        // An empty result is both the starting value and the answer for a silent card. This flag
        // separates a probe that reported silence from one that ended the program.
        bool returned = false;
        const int status = card.host.run([&] {
            result = card.bus.probe_card_register(131);
            returned = true;
        });

        const bool answered = c.exit_status == console::exit_status::done;
        Trace expected;
        expected << out(control_port, 152) << out(port_b, 131) << out(port_c, 2);
        expected.repeat(c.reads_without_acknowledge, in(port_c, read_strobe_seen));
        if (c.last_read_acknowledged) {
            expected << in(port_c, read_strobe_acknowledged);
        }
        // These closing writes do not depend on the answer, which is what allows the program to
        // carry on after silence.
        expected << in(port_a, 0xA7) << out(control_port, 136) << out(port_c, 8);
        EXPECT_EQ(card.ports.accesses(), expected.accesses()) << c.name;
        EXPECT_TRUE(returned) << c.name;
        EXPECT_EQ(status, console::exit_status::done) << c.name;
        EXPECT_EQ(result, answered ? std::optional<console::Integer>(0xA7) : std::nullopt)
            << c.name;
        // Neither the bell nor the message of the fault stop may appear, even though the poll ran
        // just as long.
        EXPECT_EQ(card.host.presenter.bells, 0) << c.name;
        EXPECT_NE(card.host.row(1), fault_message) << c.name;
        // Port A drives its latch again and port C is idle: a write cycle could follow.
        card.pio.out(port_a, 0x11);
        EXPECT_EQ(card.pio.in(port_a), 0x11) << c.name;
        EXPECT_EQ(card.pio.in(port_c)&0x0F, 8) << c.name;
    }
}

TEST(ResetCardBus, ControlWordResetPatternPauseIdle) {
    // No key: the pause runs its 18 ticks, and only then does the bus leave reset.
    CardOnSimulation card({}, {support::Ticks{30}});
    std::vector<std::size_t> waits_at_access;
    // The hook runs after a recorded access and notes how many waits the host has made by then,
    // which ties the port writes to the clock.
    card.ports.after_access = [&](std::size_t) {
        waits_at_access.push_back(card.host.events.waits());
    };
    card.bus.reset_card_bus();

    EXPECT_EQ(card.ports.accesses(),
              (Trace() << out(control_port, 136) << out(port_c, 1) << out(port_c, 8)).accesses());
    // Control word and reset pattern go out with no wait between them; the idle write follows 18
    // waits later, one per tick. The script offers 30 ticks, so the pause ends by its own count
    // and not because the script is over.
    EXPECT_EQ(waits_at_access, (std::vector<std::size_t>{0, 0, 18}));
    // No mask here, unlike in the cycle tests: the acknowledge bit must be clear too.
    EXPECT_EQ(card.pio.in(port_c), 8);
}

TEST(ResetCardBus, AKeyDuringThePauseShortensItAndIsStillWaitingAfterwards) {
    CardOnSimulation card({}, {support::Ticks{5}, support::press_enter(), support::Ticks{30}});
    card.bus.reset_card_bus();

    EXPECT_EQ(card.ports.accesses(),
              (Trace() << out(control_port, 136) << out(port_c, 1) << out(port_c, 8)).accesses());
    // Five waits for the ticks and one that brings the Enter. The idle write is still made, so a
    // shortened pause also leaves the bus out of reset.
    EXPECT_EQ(card.host.events.waits(), 6U);
    // The pause notices the key without taking it, so the next poll still returns it.
    EXPECT_EQ(card.host.console.poll_key(), console::Text("\r"));
}

TEST(ResetCardBus, CtrlBreakInThePauseEndsTheProgramBeforeTheBusLeavesReset) {
    CardOnSimulation card({}, {support::Ticks{3}, support::ctrl_break(), support::press_enter()});
    const int status = card.host.run([&] { card.bus.reset_card_bus(); });

    EXPECT_EQ(status, console::exit_status::done);
    // The idle write 8 is missing: the break is acted on inside the pause, and port C keeps the
    // reset pattern.
    EXPECT_EQ(card.ports.accesses(),
              (Trace() << out(control_port, 136) << out(port_c, 1)).accesses());
}

TEST(CardBus, OnlyTheLowByteOfAnAddressOrValueReachesThePort) {
    struct Case {
        console::Integer address;
        console::Integer value;
        std::uint8_t address_byte;
        std::uint8_t value_byte;
    };
    // 128 + 256 is 0x180, whose low byte is 128. Negative numbers go by their two's complement:
    // -128 ends in 0x80, which is 128, and -1 in 0xFF, which is 255.
    const Case cases[] = {
        {128 + 256, 0x1FF, 128, 255},
        {-128, -1, 128, 255},
        {129 + 0x7F00, 0x4200 | 0x42, 129, 0x42},
    };
    for (const auto& c : cases) {
        CardOnSimulation card;
        card.program_8255();
        card.bus.write_card_register(c.address, c.value);
        ASSERT_GE(card.ports.accesses().size(), 2U);
        EXPECT_EQ(card.ports.accesses()[0], out(port_b, c.address_byte)) << c.address;
        EXPECT_EQ(card.ports.accesses()[1], out(port_a, c.value_byte)) << c.value;
        EXPECT_EQ(card.pio.registers()[c.address_byte - 128], c.value_byte) << c.address;
    }
}

TEST(CardBus, TheBreakCheckStandsBeforeEveryPortAccessOfACycle) {
    // Ctrl+Break goes down right after access k; the cycle makes no access after it.
    for (const std::size_t k : {1U, 2U, 3U, 4U, 5U, 4000U, 10004U}) {
        // A silent card keeps the poll going long enough for the large values of k; one that
        // answered at once would finish after five accesses.
        CardOnSimulation card({.ack_after = 0}, {support::press_enter()});
        card.program_8255();
        // The count starts with the cycle, because program_8255 bypasses the recorder. Comparing
        // for equality presses Ctrl+Break a single time.
        card.ports.after_access = [&](std::size_t count) {
            if (count == k) {
                card.host.console.keyboard().key_event(support::ctrl_break());
            }
        };
        const int status = card.host.run([&] { card.bus.write_card_register(128, 1); });
        EXPECT_EQ(status, console::exit_status::done) << k;
        EXPECT_EQ(card.ports.accesses().size(), k);
        EXPECT_NE(card.host.row(1), fault_message) << k;
    }
}

TEST(CardBus, PortBlockFromThePioBase) {
    struct Case {
        console::Integer base;
        card::PortBlock ports;
    };
    // The four ports follow one another from the base. 32764 is the highest base that works: its
    // control port is 32767, the top of the 16-bit integer range.
    const Case cases[] = {
        {528, {528, 529, 530, 531}},
        {796, {796, 797, 798, 799}},
        {32764, {32764, 32765, 32766, 32767}},
    };
    for (const auto& c : cases) {
        CardOnSimulation card;
        card.bus.set_port_block(c.base);
        const card::PortBlock& ports = card.bus.port_block();
        EXPECT_EQ(ports.port_a, c.ports.port_a) << c.base;
        EXPECT_EQ(ports.port_b, c.ports.port_b) << c.base;
        EXPECT_EQ(ports.port_c, c.ports.port_c) << c.base;
        EXPECT_EQ(ports.control_port, c.ports.control_port) << c.base;
    }
}

TEST(CardBus, APioBaseWhoseControlPortPassesTheIntegerRangeOverflows) {
    CardOnSimulation card;
    try {
        // 32765 + 3 is 32768, one past the range. FAIL is reached only if nothing was thrown;
        // otherwise the handler checks for error number 6, the overflow.
        card.bus.set_port_block(32765);
        FAIL() << "no overflow";
    } catch (const console::RunTimeError& error) {
        EXPECT_EQ(error.number(), 6);
    }
}

}  // namespace
