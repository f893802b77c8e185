// The card bus as a waveform, from the port accesses alone: what each access shows on the
// bus lines, and the file's frame that GTKWave and sigrok read.

#include "host/ports/bus_waveform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/vcd_reader.h"

namespace {

using namespace std::chrono_literals;
using host::PortAccess;

struct Access {
    PortAccess kind;
    std::uint16_t port;
    std::uint8_t value;
    std::chrono::nanoseconds time{};  // since the first
};

Access out(std::uint16_t port, std::uint8_t value, std::chrono::nanoseconds time = {}) {
    return {PortAccess::out, port, value, time};
}
Access in(std::uint16_t port, std::uint8_t value, std::chrono::nanoseconds time = {}) {
    return {PortAccess::in, port, value, time};
}

host::WaveformSession session(int pio_base = 528, std::optional<int> card_address = 128) {
    return {.program = "weichentest 9.9",
            .date = "2025-03-14 09:26:53 +0100",
            .pio_base = pio_base,
            .card_address = card_address};
}

// The text of each access, in order.
std::vector<std::string> steps_of(const std::vector<Access>& accesses,
                                  const host::WaveformSession& run = session()) {
    host::BusWaveform waveform(run);
    std::vector<std::string> steps;
    for (const Access& access : accesses) {
        std::string text;
        waveform.record(access.kind, access.port, access.value, access.time, text);
        steps.push_back(text);
    }
    return steps;
}

std::string whole(const std::vector<std::string>& steps) {
    std::string text;
    for (const std::string& step : steps) {
        text += step;
    }
    return text;
}

support::Vcd vcd_of(const std::vector<Access>& accesses,
                    const host::WaveformSession& run = session()) {
    return support::read_vcd(whole(steps_of(accesses, run)));
}

// The program's bus reset and first write cycle, with the card answering on the second
// look: after the first step, only what changed and what a read saw.
TEST(BusWaveform, TheResetAndAWriteCycleStepByStep) {
    const auto steps =
        steps_of({out(531, 136), out(530, 1, 500ns), out(530, 8, 1'000'000ns),
                  out(529, 128, 2'000'000ns), out(528, 1, 2'000'400ns), out(530, 12, 2'000'800ns),
                  in(530, 12, 2'001'200ns), in(530, 28, 2'001'600ns), out(530, 8, 2'002'000ns)});
    const std::vector<std::string> expected = {
        "#500\n1A\n",          // bus_reset
        "#1000000\n0A\n1D\n",  // idle
        "#2000000\n1N\n",      // address[7]: 128
        "#2000400\n1M\n",      // data[0]: 1
        "#2000800\n1C\n",      // write_strobe beside idle
        "#2001200\n0E\n",      // the first look: no acknowledge
        "#2001600\n1E\n",      // the second: the card answers
        "#2002000\n0C\n",      // idle alone again
    };
    EXPECT_EQ(std::vector(steps.begin() + 1, steps.end()), expected);
}

// The first step begins the file: what the run is, the signals, the nanosecond, and every
// level after the mode set, outputs low and the acknowledge not yet seen.
TEST(BusWaveform, TheFirstStepHoldsTheHeaderAndEveryLevel) {
    const support::Vcd vcd = vcd_of({out(531, 136)});
    const std::vector<std::string> signals = {
        "card_bus.bus_reset",  "card_bus.read_strobe", "card_bus.write_strobe",
        "card_bus.idle",       "card_bus.acknowledge", "card_bus.data[7]",
        "card_bus.data[6]",    "card_bus.data[5]",     "card_bus.data[4]",
        "card_bus.data[3]",    "card_bus.data[2]",     "card_bus.data[1]",
        "card_bus.data[0]",    "card_bus.address[7]",  "card_bus.address[6]",
        "card_bus.address[5]", "card_bus.address[4]",  "card_bus.address[3]",
        "card_bus.address[2]", "card_bus.address[1]",  "card_bus.address[0]",
        "pio.port_a_input"};
    EXPECT_EQ(vcd.signals, signals);
    for (std::size_t signal = 0; signal < signals.size(); ++signal) {
        EXPECT_EQ(host::BusWaveform::signal_name(signal), signals[signal]);
    }
    EXPECT_EQ(host::BusWaveform::signals, signals.size());
    EXPECT_EQ(vcd.timescale, "1 ns");
    EXPECT_EQ(vcd.version, "weichentest 9.9");
    EXPECT_EQ(vcd.date, "2025-03-14 09:26:53 +0100");
    for (const std::string part :
         {"weichentest 9.9", "base 528", "port A 528 data", "port B 529 card-bus address",
          "port C 530 control lines and acknowledge", "531 control word", "card address 128"}) {
        EXPECT_NE(vcd.comment.find(part), std::string::npos) << part << " in " << vcd.comment;
    }
    ASSERT_EQ(vcd.steps.size(), 1U);
    EXPECT_EQ(vcd.steps[0].time, 0);
    ASSERT_EQ(vcd.steps[0].values.size(), signals.size()) << "every signal has its level";
    for (const support::VcdValue& value : vcd.steps[0].values) {
        EXPECT_EQ(value.level, value.signal == "card_bus.acknowledge" ? 'z' : '0') << value.signal;
    }
}

// The ports are the run's own: the base it settled, whatever the first access is.
TEST(BusWaveform, ThePortsAreCountedFromTheRunsBase) {
    const support::Vcd vcd = vcd_of({out(771, 136), out(769, 4), out(529, 255)}, session(768, {}));
    EXPECT_NE(vcd.comment.find("port A 768 data"), std::string::npos) << vcd.comment;
    EXPECT_NE(vcd.comment.find("the bus scan"), std::string::npos) << vcd.comment;
    EXPECT_EQ(vcd.comment.find("card address 1"), std::string::npos) << vcd.comment;
    support::VcdLevels levels(vcd);
    for (const auto& step : vcd.steps) {
        levels.apply(step);
    }
    EXPECT_EQ(levels.bus("card_bus.address"), 4) << "529 lies outside the block at 768";
}

// A read cycle: the mode set with port A an input lets go of the data lines and clears the
// outputs; the byte read shows on them; the mode set after it drives them low again.
TEST(BusWaveform, AReadCycleShowsWhatTheCardDroveOnTheDataLines) {
    struct Expected {
        Access access;
        std::optional<int> data;  // none: the lines are not known (z)
        char port_a_input;
        char read_strobe;
        char acknowledge;
        std::optional<int> address;
    };
    const std::vector<Expected> cycle = {
        {out(531, 136), 0, '0', '0', 'z', 0},
        {out(530, 8), 0, '0', '0', 'z', 0},
        {out(529, 128), 0, '0', '0', 'z', 128},
        {out(531, 152), std::nullopt, '1', '0', 'z', 0},
        {out(529, 132), std::nullopt, '1', '0', 'z', 132},
        {out(528, 99), std::nullopt, '1', '0', 'z', 132},  // an input's latch drives nothing
        {out(530, 2), std::nullopt, '1', '1', 'z', 132},
        {in(530, 2), std::nullopt, '1', '1', '0', 132},
        {in(530, 18), std::nullopt, '1', '1', '1', 132},
        {in(528, 0x5A), 0x5A, '1', '1', '1', 132},
        {out(531, 136), 0, '0', '0', '1', 0},
        {out(530, 8), 0, '0', '0', '1', 0},
    };
    std::vector<Access> accesses;
    for (const Expected& step : cycle) {
        accesses.push_back(step.access);
    }
    const support::Vcd vcd = vcd_of(accesses);
    ASSERT_EQ(vcd.steps.size(), cycle.size()) << "one step per access";
    support::VcdLevels levels(vcd);
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        levels.apply(vcd.steps[i]);
        const Expected& expected = cycle[i];
        EXPECT_EQ(levels.bus("card_bus.data"), expected.data) << "step " << i;
        if (!expected.data) {
            EXPECT_EQ(levels["card_bus.data[0]"], 'z') << "step " << i;
        }
        EXPECT_EQ(levels["pio.port_a_input"], expected.port_a_input) << "step " << i;
        EXPECT_EQ(levels["card_bus.read_strobe"], expected.read_strobe) << "step " << i;
        EXPECT_EQ(levels["card_bus.acknowledge"], expected.acknowledge) << "step " << i;
        EXPECT_EQ(levels.bus("card_bus.address"), expected.address) << "step " << i;
    }
}

// Each read is a sample of the lines it saw, listed even when they kept their level, so
// that every look at the acknowledge shows; a write lists only what it changed, and an
// access that changes nothing is still its own step.
TEST(BusWaveform, EveryReadIsASampleAndEveryAccessAStep) {
    const support::Vcd vcd =
        vcd_of({out(531, 136), out(530, 12), in(530, 12), in(530, 12), in(530, 12), out(530, 12),
                in(528, 0), out(531, 152), in(528, 7), in(528, 7)});
    ASSERT_EQ(vcd.steps.size(), 10U);
    for (const std::size_t look : {2, 3, 4}) {
        EXPECT_EQ(vcd.steps[look].values.size(), 1U) << look;
        EXPECT_EQ(vcd.steps[look].value_of("card_bus.acknowledge"), '0') << look;
    }
    EXPECT_TRUE(vcd.steps[5].values.empty()) << "the same pattern again drives no new level";
    EXPECT_TRUE(vcd.steps[6].values.empty()) << "port A as an output is not sampled";
    EXPECT_EQ(vcd.steps[8].values.size(), 8U);
    EXPECT_EQ(vcd.steps[9].values.size(), 8U) << "the same byte read again is a sample too";
}

// The clock may not tell two accesses apart (a coarse clock on a small board): each still
// gets a time of its own, one nanosecond on; the first is always 0.
TEST(BusWaveform, TimesGoForwardFromZeroByAtLeastANanosecond) {
    const support::Vcd vcd = vcd_of({out(531, 136, 40ns), out(530, 1, 0ns), out(530, 8, 0ns),
                                     out(529, 4, 7ns), out(528, 1, 7ns), out(528, 2, 3ns)});
    std::vector<std::int64_t> times;
    for (const auto& step : vcd.steps) {
        times.push_back(step.time);
    }
    EXPECT_EQ(times, (std::vector<std::int64_t>{0, 1, 2, 7, 8, 9}));
}

// The control port cannot be read back, a bit set of port C is a word the program never
// sends, and ports beside the block are no lines of the bus: each is a step that changes
// nothing.
TEST(BusWaveform, AccessesThatShowNothingOnTheBus) {
    const support::Vcd vcd =
        vcd_of({out(531, 136), in(531, 255), out(531, 0x05), out(527, 1), in(532, 255)});
    ASSERT_EQ(vcd.steps.size(), 5U);
    for (std::size_t i = 1; i < vcd.steps.size(); ++i) {
        EXPECT_TRUE(vcd.steps[i].values.empty()) << i;
    }
}

}  // namespace
