// The bus scan on the simulated cards: one read cycle at the first register of every card
// address, never a write cycle, and a report of who answered.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/bus_scan.h"
#include "app/scan_report.h"
#include "flow_fixture.h"

namespace app_test {
namespace {

// What the scan reports, in the order it reports it.
class RecordedReport final : public app::ScanReport {
  public:
    void result_line(std::string_view line) override {
        lines.emplace_back(line);
        log.push_back("result: " + std::string(line));
    }
    void progress(std::string_view line) override {
        log.push_back("progress: " + std::string(line));
    }
    void progress_done() override { log.emplace_back("progress done"); }

    std::vector<std::string> lines;  // the result lines only
    std::vector<std::string> log;
};

class ScanFixture {
  public:
    explicit ScanFixture(sim::SimSettings settings)
        : pio_(settings), ports_(pio_, host_.events), bus_(ports_, host_.console) {}

    // The exit status of a scan through the PIO card at pio_base.
    int run(console::Integer pio_base,
            std::vector<support::Step> script = {support::Ticks{reset_pause_ticks}}) {
        for (support::Step& step : script) {
            host_.events.add(std::move(step));
        }
        app::BusScan scan(host_.console, bus_, report);
        return host_.run([&] { scan.run(pio_base); });
    }

    const std::vector<PortAccess>& accesses() const { return ports_.accesses; }
    sim::SimulatedPio& pio() { return pio_; }
    support::ConsoleFixture& host() { return host_; }

    RecordedReport report;

  private:
    support::ConsoleFixture host_;
    sim::SimulatedPio pio_;
    RecordingPorts ports_;
    card::CardBus bus_;
};

constexpr int no_answer = 0;

// The card bus as the scan must meet it through the PIO card at `base`: the 8255 set-up,
// the bus reset and the look for the PIO card, then for each card address the read cycle,
// where only `card_address` acknowledges, on look number `answer_on`, with
// `first_register` on the data lines.
std::vector<PortAccess> scan_trace(std::uint16_t base, int card_address, int answer_on,
                                   std::uint8_t first_register = 0) {
    const auto port_a = base;
    const auto port_b = static_cast<std::uint16_t>(base + 1);
    const auto port_c = static_cast<std::uint16_t>(base + 2);
    const auto control_port = static_cast<std::uint16_t>(base + 3);
    // Port C reads back the read strobe on its lower half, the acknowledge on bit 4.
    const std::uint8_t strobe_seen = 2;
    const std::uint8_t acknowledged = 2 | 16;
    std::vector<PortAccess> trace = {out(control_port, 136), out(port_c, 1), out(port_c, 8),
                                     in(port_c, 8)};
    for (int address = 0; address <= 252; address += 4) {
        trace.push_back(out(control_port, 152));
        trace.push_back(out(port_b, static_cast<std::uint8_t>(address)));
        trace.push_back(out(port_c, 2));
        // The card drives its register while its read strobe lasts, however late it
        // acknowledges; the poll makes 10001 looks at most.
        const bool addressed = address == card_address && answer_on != no_answer;
        const int looks =
            addressed ? std::min(answer_on, card::poll_limit + 1) : card::poll_limit + 1;
        const bool last_look_acknowledged = addressed && answer_on <= card::poll_limit + 1;
        trace.insert(trace.end(),
                     static_cast<std::size_t>(looks - (last_look_acknowledged ? 1 : 0)),
                     in(port_c, strobe_seen));
        if (last_look_acknowledged) {
            trace.push_back(in(port_c, acknowledged));
        }
        trace.push_back(in(port_a, addressed ? first_register : 0));
        trace.push_back(out(control_port, 136));
        trace.push_back(out(port_c, 8));
    }
    return trace;
}

const std::string none_answered =
    "no card answered at PIO base 528: the PIO card is there, but the card bus has no power "
    "or no card is on it";

TEST(BusScan, ReadsEveryCardAddressOnceAndReportsWhoAnswered) {
    struct Case {
        const char* what;
        sim::SimSettings card;
        console::Integer scan_base;
        int answer_on;  // the look that shows the acknowledge at the card's address
        int exit_status;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a card at 128",
         {.pio_base = 528, .card_address = 128, .ack_after = 1},
         528,
         1,
         0,
         {"card address 128 answers: its first register reads 0",
          "1 of 64 card addresses answered at PIO base 528"}},
        {"a card at the first address",
         {.pio_base = 528, .card_address = 0, .ack_after = 1},
         528,
         1,
         0,
         {"card address 0 answers: its first register reads 0",
          "1 of 64 card addresses answered at PIO base 528"}},
        {"a card at the last address",
         {.pio_base = 528, .card_address = 252, .ack_after = 1},
         528,
         1,
         0,
         {"card address 252 answers: its first register reads 0",
          "1 of 64 card addresses answered at PIO base 528"}},
        {"a card that answers on the last look that counts",
         {.pio_base = 528, .card_address = 128, .ack_after = 10000},
         528,
         10000,
         0,
         {"card address 128 answers: its first register reads 0",
          "1 of 64 card addresses answered at PIO base 528"}},
        {"a card that answers one look too late",
         {.pio_base = 528, .card_address = 128, .ack_after = 10001},
         528,
         10001,
         1,
         {none_answered}},
        {"no card that answers",
         {.pio_base = 528, .card_address = 128, .ack_after = 0},
         528,
         no_answer,
         1,
         {none_answered}},
        {"the PIO card at the highest base",
         {.pio_base = 796, .card_address = 4, .ack_after = 1},
         796,
         1,
         0,
         {"card address 4 answers: its first register reads 0",
          "1 of 64 card addresses answered at PIO base 796"}},
    };
    for (const Case& c : cases) {
        ScanFixture scan(c.card);
        EXPECT_EQ(scan.run(c.scan_base), c.exit_status) << c.what;
        EXPECT_EQ(scan.report.lines, c.lines) << c.what;
        const auto base = static_cast<std::uint16_t>(c.scan_base);
        const std::vector<PortAccess> expected = scan_trace(base, c.card.card_address, c.answer_on);
        ASSERT_EQ(scan.accesses().size(), expected.size()) << c.what;
        EXPECT_TRUE(scan.accesses() == expected) << c.what;
        // Never a write cycle: no write strobe and nothing on the data lines.
        EXPECT_EQ(std::count(scan.accesses().begin(), scan.accesses().end(),
                             out(static_cast<std::uint16_t>(base + 2), 12)),
                  0)
            << c.what;
        EXPECT_TRUE(std::none_of(
            scan.accesses().begin(), scan.accesses().end(),
            [&](const PortAccess& access) { return access.is_out && access.port == base; }))
            << c.what;
        EXPECT_EQ(scan.pio().registers(), (sim::SimulatedTurnoutCard::Registers{}))
            << c.what << ": the card's outputs stay off";
    }
}

// With no PIO card at the base the port reads the empty bus's 255, never the idle pattern it
// was given: one line says so, and no card address is read.
TEST(BusScan, WithoutAPioCardAtTheBaseOneLineSaysSoAndNoCardAddressIsRead) {
    struct Case {
        const char* what;
        sim::SimSettings pio;
        console::Integer scan_base;
        std::string line;
    };
    const Case cases[] = {
        {"PIO card at 768, scan at 528",
         {.pio_base = 768},
         528,
         "no PIO card at PIO base 528: port C reads 255, not the 8 it was given; the base is "
         "wrong or the card is not seated"},
        {"PIO card at 528, scan at 796",
         {.pio_base = 528},
         796,
         "no PIO card at PIO base 796: port C reads 255, not the 8 it was given; the base is "
         "wrong or the card is not seated"},
    };
    for (const Case& c : cases) {
        ScanFixture scan(c.pio);
        EXPECT_EQ(scan.run(c.scan_base), 1) << c.what;
        EXPECT_EQ(scan.report.lines, std::vector<std::string>{c.line}) << c.what;
        const auto base = static_cast<std::uint16_t>(c.scan_base);
        const auto port_c = static_cast<std::uint16_t>(base + 2);
        const std::vector<PortAccess> expected = {out(static_cast<std::uint16_t>(base + 3), 136),
                                                  out(port_c, 1), out(port_c, 8), in(port_c, 255)};
        EXPECT_TRUE(scan.accesses() == expected) << c.what;
        EXPECT_EQ(scan.report.log.back(), "result: " + c.line) << c.what;
        EXPECT_EQ(scan.report.log[scan.report.log.size() - 2], "progress done") << c.what;
    }
}

TEST(BusScan, TheLineGivesTheByteReadFromTheCardsFirstRegister) {
    ScanFixture scan({.pio_base = 528, .card_address = 132, .ack_after = 1});
    // While the bus is in reset, the card takes 0xA5 into its first register by a write
    // cycle of its own, which the scan does not see.
    auto card_holds_a_value = [&](console::Keyboard&) {
        sim::SimulatedPio& pio = scan.pio();
        pio.out(531, 136);
        pio.out(529, 132);
        pio.out(528, 0xA5);
        pio.out(530, 12);
        pio.out(530, 8);
    };
    EXPECT_EQ(scan.run(528, {support::Ticks{5}, support::Action(card_holds_a_value),
                             support::Ticks{reset_pause_ticks - 5}}),
              0);
    EXPECT_EQ(scan.report.lines,
              (std::vector<std::string>{"card address 132 answers: its first register reads 165",
                                        "1 of 64 card addresses answered at PIO base 528"}));
    const std::vector<PortAccess> expected = scan_trace(528, 132, 1, 0xA5);
    EXPECT_TRUE(scan.accesses() == expected);
}

TEST(BusScan, ProgressForTheResetAndEachAddressThenTakenAwayBeforeTheSummary) {
    ScanFixture scan({.pio_base = 528, .card_address = 8, .ack_after = 1});
    EXPECT_EQ(scan.run(528), 0);
    std::vector<std::string> expected = {"progress: resetting the card bus at PIO base 528"};
    for (int number = 1; number <= 64; ++number) {
        const int address = (number - 1) * 4;
        expected.push_back("progress: reading card address " + std::to_string(address) + " (" +
                           std::to_string(number) + " of 64)");
        if (address == 8) {
            expected.emplace_back("result: card address 8 answers: its first register reads 0");
        }
    }
    expected.emplace_back("progress done");
    expected.emplace_back("result: 1 of 64 card addresses answered at PIO base 528");
    EXPECT_EQ(scan.report.log, expected);
}

// The bus reset is the test's own, with its pause of up to a second; the scan waits nowhere
// else.
TEST(BusScan, WaitsOnlyInTheBusResetsPause) {
    ScanFixture scan({});
    EXPECT_EQ(scan.run(528, {support::Ticks{reset_pause_ticks + 10}}), 0);
    EXPECT_EQ(scan.host().events.waits(), static_cast<std::size_t>(reset_pause_ticks));
}

}  // namespace
}  // namespace app_test
