// The whole program over the comedi port backend, on a modelled comedi 8255 subdevice with
// the simulated turnout card behind it: the same trace, screens and endings as on the
// simulated PIO card.

#include <gtest/gtest.h>

#include <system_error>

#include "app/screen_texts.h"
#include "flow_fixture.h"

namespace app_test {
namespace {

using Direction = host::ComediDio::Direction;
using Configure = support::Comedi8255Model::ConfigureCall;
using Bitfield = support::Comedi8255Model::BitfieldCall;

// The four consecutive ports of an 8255 at the default base. The card bus has its data on port A,
// the card address on port B, and the strobes and the acknowledge on port C.
constexpr std::uint16_t port_a = 528;
constexpr std::uint16_t port_b = 529;
constexpr std::uint16_t port_c = 530;
constexpr std::uint16_t control_port = 531;

// Plays each script through two fresh fixtures that differ only in the backend, then compares what
// the program did at the ports, on the screen and to the card.
TEST(ComediFlow, TheSameKeysGiveTheSameTraceScreensAndCardAsTheSimulatedPioCard) {
    struct Case {
        const char* what;
        std::vector<support::Step> script;
        int exit_status;
    };
    // Each script must end the program by itself, because a script that runs out gives nullopt and
    // not an exit status. The typed &H210 is 2 * 256 + 16 = 528, the base at which both fixtures
    // have their card.
    const std::vector<Case> cases = {
        {"proposals, then Escape", join({to_test_loop(), {support::press_escape()}}), 0},
        {"every output and round to the first again",
         join({to_test_loop(), enters(33), {support::press_escape()}}), 0},
        {"base typed in hexadecimal, card address typed",
         join({entry("&H210"),
               entry("128"),
               {support::Ticks{reset_pause_ticks}},
               enters(3),
               {support::press_escape()}}),
         0},
        {"Ctrl+Break in the test loop",
         join({to_test_loop(),
               {support::press_enter(), support::ctrl_break(), support::press_character('x')}}),
         0},
        {"card never acknowledges", join({to_test_loop(), {support::press_enter()}}), 1},
    };
    for (const Case& c : cases) {
        // The expected status also picks the card: status 1 stands for a card with ack_after 0,
        // which never acknowledges.
        const bool dead_card = c.exit_status == 1;
        FlowFixture simulated(sim::SimSettings{.ack_after = dead_card ? 0 : 1});
        FlowFixture comedi(OverComedi{.ack_after = dead_card ? 0 : 1});
        EXPECT_EQ(simulated.run(c.script), c.exit_status) << c.what;
        EXPECT_EQ(comedi.run(c.script), c.exit_status) << c.what;

        EXPECT_EQ(comedi.accesses(), simulated.accesses()) << c.what;
        // Keeps the comparison above from passing on two empty traces.
        EXPECT_GT(comedi.accesses().size(), 2u) << c.what;
        expect_same_screen(comedi.screen(), simulated.screen(), c.what);
        EXPECT_EQ(comedi.card().registers(), simulated.card().registers()) << c.what;
        EXPECT_EQ(comedi.presenter().bells, simulated.presenter().bells) << c.what;
    }
}

// One Enter: the program's trace, and the comedi calls that carried it, port by port.
TEST(ComediFlow, OneOutputReachesTheCardThroughTheseComediCalls) {
    // The default board answers at 528, with the card at address 128 acknowledging on the first
    // look. The 28 read from port C in the trace is therefore the strobe value 12 plus the
    // acknowledge, 16.
    FlowFixture flow(OverComedi{});
    ASSERT_EQ(flow.run(join({to_test_loop(), {support::press_enter(), support::press_escape()}})),
              0);
    EXPECT_EQ(flow.accesses(),
              (std::vector<PortAccess>{out(control_port, 136), out(port_c, 1), out(port_c, 8),
                                       out(port_b, 128), out(port_a, 1), out(port_c, 12),
                                       in(port_c, 28), out(port_c, 8)}));
    // Mode set: port A, port B and port C's lower half outputs, the upper half an input.
    EXPECT_EQ(flow.comedi().configure_calls(), (std::vector<Configure>{{0, Direction::output},
                                                                       {8, Direction::output},
                                                                       {16, Direction::output},
                                                                       {20, Direction::input}}));
    // Each pair is a mask and the bits under it, over 24 channels: port A in bits 0 to 7, port B
    // in 8 to 15, port C in 16 to 23. Card address 128 thus travels as 128 << 8 under mask
    // 0x00FF00. The read of port C is the pair with mask 0, which changes no output. The control
    // byte 136 has no pair, as it became the four configure calls.
    EXPECT_EQ(flow.comedi().bitfield_calls(), (std::vector<Bitfield>{{0xFF0000, 1 << 16},
                                                                     {0xFF0000, 8 << 16},
                                                                     {0x00FF00, 128 << 8},
                                                                     {0x0000FF, 1},
                                                                     {0xFF0000, 12 << 16},
                                                                     {0, 0},
                                                                     {0xFF0000, 8 << 16}}));
    EXPECT_EQ(flow.card().registers()[0], 1);
}

// Follows the poll to its limit: the program must give up by itself, show the fault on the first
// row, ring once and leave the bus idle.
TEST(ComediFlow, ACardThatNeverAnswersEndsInTheFaultStopWithStatusOne) {
    FlowFixture flow(OverComedi{.ack_after = 0});
    ASSERT_EQ(flow.run(join({to_test_loop(), {support::press_enter()}})), 1);
    EXPECT_EQ(flow.row(1), fault_message);
    EXPECT_EQ(flow.presenter().bells, 1);
    // Strobe, 10001 looks at port C without the acknowledge, idle.
    const auto& accesses = flow.accesses();
    // Six accesses come before the poll: mode set, reset, idle, card address, data and strobe.
    // With 10001 looks and the final idle write that makes 10008.
    ASSERT_EQ(accesses.size(), 6 + 10001 + 1u);
    EXPECT_EQ(accesses[5], out(port_c, 12));
    for (std::size_t i = 6; i < 6 + 10001; ++i) {
        // Port C reads back the strobe, 12, without the acknowledge's 16. The assertion leaves the
        // test at the first wrong look, so one fault does not print thousands of messages.
        ASSERT_EQ(accesses[i], in(port_c, 12)) << i;
    }
    EXPECT_EQ(accesses.back(), out(port_c, 8));
}

// The run succeeds only if the base typed is the backend's and the card sits at the proposed
// address, 128.
TEST(ComediFlow, TheBaseOnTheFirstScreenMustBeTheOneTheSubdeviceAnswersAt) {
    struct Case {
        const char* what;
        OverComedi board;
        std::string base_typed;
        int exit_status;
    };
    // An empty base_typed accepts the proposed 528. In the last case the base is right but the
    // card sits at 132, so nobody acknowledges address 128 and the ending is the same fault stop.
    const Case cases[] = {
        {"subdevice at 768, operator takes 528", {.comedi_pio_base = 768}, "", 1},
        {"subdevice at 768, operator confirms 768", {.comedi_pio_base = 768}, "768", 0},
        {"subdevice at 796, operator confirms 796", {.comedi_pio_base = 796}, "796", 0},
        {"subdevice at 528, operator enters 532", {.comedi_pio_base = 528}, "532", 1},
        {"card at another address", {.comedi_pio_base = 528, .card_address = 132}, "", 1},
    };
    for (const Case& c : cases) {
        FlowFixture flow(c.board);
        // The second entry is always empty and so takes the proposed card address. After a fault
        // the closing Escape is not needed to end the run.
        const auto status = flow.run(join({entry(c.base_typed),
                                           entry(""),
                                           {support::Ticks{reset_pause_ticks}},
                                           {support::press_enter(), support::press_escape()}}));
        EXPECT_EQ(status, c.exit_status) << c.what;
        // On a fault the first register must still be 0. Otherwise the single Enter has switched
        // on the first output, which leaves 1 there.
        if (c.exit_status == 1) {
            EXPECT_EQ(flow.row(1), fault_message) << c.what;
            EXPECT_EQ(flow.card().registers()[0], 0) << c.what;
        } else {
            EXPECT_EQ(flow.row(1), app::texts::closing) << c.what;
            EXPECT_EQ(flow.card().registers()[0], 1) << c.what;
        }
    }
}

// With the subdevice elsewhere, every access misses it: nothing is configured or written,
// and port C reads the empty bus's 255 all the way to the fault stop.
TEST(ComediFlow, AWrongBaseNeverReachesTheSubdevice) {
    // The script types no base, so the program uses 528 while the backend answers at 768.
    FlowFixture flow(OverComedi{.comedi_pio_base = 768});
    ASSERT_EQ(flow.run(join({to_test_loop(), {support::press_enter()}})), 1);
    EXPECT_TRUE(flow.comedi().configure_calls().empty());
    EXPECT_TRUE(flow.comedi().bitfield_calls().empty());
    for (const PortAccess& access : flow.accesses()) {
        // Writes are in the trace even though they reach nothing, because the recorder sits in
        // front of the backend. Only the reads show what the bus gave back.
        if (!access.is_out) {
            ASSERT_EQ(access, in(port_c, 255));
        }
    }
}

// Checks a failure at the very start and one in the middle of a write cycle. Four configure calls,
// two reset writes, the address and the data come first, which makes the strobe call number nine.
TEST(ComediFlow, AFailingComediCallEndsTheRunWithTheSystemError) {
    // The first call configures the 8255 at the bus reset; the ninth is the write strobe.
    for (const int failing_call : {1, 9}) {
        FlowFixture flow(OverComedi{});
        flow.comedi().fail_from_call(failing_call);
        // The fixture's run() catches only an exhausted script, so the system error reaches this
        // handler.
        try {
            flow.run(join({to_test_loop(), {support::press_enter(), support::press_escape()}}));
            ADD_FAILURE() << "the run went on after call " << failing_call << " failed";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), std::error_code(EIO, std::generic_category()));
        }
        // Even at call nine, with address and data already on the lines, the card has taken
        // nothing, because the strobe did not arrive.
        EXPECT_EQ(flow.card().registers()[0], 0) << failing_call;
    }
}

}  // namespace
}  // namespace app_test
