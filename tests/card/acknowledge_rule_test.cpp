// When a look at port C counts as the card's acknowledge: bit 4 set, and the lower half
// reading back the strobe of the cycle, as the 8255's latch gives it back. Whatever else the
// port shows (an empty bus, a port that is no 8255, a latch that lost a line) is no answer,
// and the cycle ends in the fault stop.

#include <gtest/gtest.h>

#include <algorithm>

#include "card_fixture.h"
#include "console/program_end.h"

namespace {

// A bus on which port C reads one value whatever it is given, and every other port 255:
// what the PC sees where something other than a PIO card, or nothing, is at the base.
class FixedPortC final : public card::PortIo {
  public:
    explicit FixedPortC(std::uint8_t port_c) : port_c_(port_c) {}
    std::uint8_t in(std::uint16_t port) override { return port == ::port_c ? port_c_ : 255; }
    void out(std::uint16_t, std::uint8_t) override {}

  private:
    std::uint8_t port_c_;
};

struct RuleCase {
    const char* what;
    std::uint8_t port_c;
    bool write_acknowledged;  // beside the write strobe 12
    bool read_acknowledged;   // beside the read strobe 2
};

const RuleCase rule_cases[] = {
    {"empty bus", 255, false, false},
    {"lower half high, no bit 4", 15, false, false},
    {"write strobe and bit 4", 12 | 16, true, false},
    {"read strobe and bit 4", 2 | 16, false, true},
    {"bit 4 over a lower half of 0", 0 | 16, false, false},
    {"idle pattern and bit 4", 8 | 16, false, false},
    {"write strobe without bit 4", 12, false, false},
    {"read strobe without bit 4", 2, false, false},
    // The latch wrong in one bit.
    {"write strobe with bit 0 set", 13 | 16, false, false},
    {"write strobe without bit 2", 8 | 16, false, false},
    {"write strobe without bit 3", 4 | 16, false, false},
    {"read strobe with bit 3 set", 10 | 16, false, false},
    {"read strobe with bit 0 set", 3 | 16, false, false},
    // Bits 5-7 have no line on the bus: whatever they read is not looked at.
    {"write strobe, bit 4 and bits 5-7 high", 12 | 16 | 224, true, false},
    {"read strobe, bit 4 and bits 5-7 high", 2 | 16 | 224, false, true},
    {"qemu's debug console: 233", 233, false, false},
};

// The looks at port C a cycle makes: one when the first shows the acknowledge, else the
// poll limit and one more.
std::size_t looks(bool acknowledged) {
    return acknowledged ? 1U : static_cast<std::size_t>(card::poll_limit) + 1U;
}

// A look that does not count is polled to the limit, and the write or read cycle then ends
// in the fault stop.
TEST(AcknowledgeRule, BitFourCountsOnlyBesideTheCyclesStrobeReadBack) {
    for (const RuleCase& c : rule_cases) {
        for (const bool write : {true, false}) {
            FixedPortC bus(c.port_c);
            RecordingPorts ports(bus);
            support::ConsoleFixture host;
            card::CardBus card_bus(ports, host.console);
            card_bus.set_port_block(528);
            const int status = host.run([&] {
                if (write) {
                    card_bus.write_card_register(128, 1);
                } else {
                    card_bus.read_card_register(128);
                }
            });
            const bool acknowledged = write ? c.write_acknowledged : c.read_acknowledged;
            const auto port_c_looks = static_cast<std::size_t>(
                std::count(ports.accesses().begin(), ports.accesses().end(), in(port_c, c.port_c)));
            EXPECT_EQ(port_c_looks, looks(acknowledged))
                << c.what << (write ? ", write cycle" : ", read cycle");
            EXPECT_EQ(status,
                      acknowledged ? console::exit_status::done : console::exit_status::card_fault)
                << c.what << (write ? ", write cycle" : ", read cycle");
            EXPECT_EQ(host.presenter.row(1) == fault_message, !acknowledged) << c.what;
        }
    }
}

}  // namespace
