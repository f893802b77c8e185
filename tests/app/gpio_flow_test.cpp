// The whole program over the gpio port backend, on a modelled GPIO chip with the simulated
// turnout card wired to its lines: the same trace, screens and endings as on the simulated
// PIO card.

#include <gtest/gtest.h>

#include <system_error>

#include "app/screen_texts.h"
#include "flow_fixture.h"
#include "host/process/startup_error.h"

namespace app_test {
namespace {

using Call = support::GpioCardBusModel::Call;
using Kind = Call::Kind;

// Port C of the block at base 528, the base an empty entry on the first screen takes: 528 is A,
// 529 B, 530 C and 531 control.
constexpr std::uint16_t port_c = 530;

// Board settings for a modelled card that answers after `polls` looks at port C. With 1 the first
// read is answered, 10000 is still in time, and 0 stands for a card that never answers.
OverGpio card_acknowledging_after(int polls) {
    OverGpio board;
    board.chip.ack_after = polls;
    return board;
}

// Each script runs twice, on the simulated PIO card and on the lines, and the first run is the
// reference for the second. The exit status is also held against a fixed value, so that both runs
// cannot end wrongly in the same way unnoticed.
TEST(GpioFlow, TheSameKeysGiveTheSameTraceScreensAndCardAsTheSimulatedPioCard) {
    struct Case {
        const char* what;
        std::vector<support::Step> script;
        int ack_after;
        int exit_status;
    };
    const std::vector<Case> cases = {
        {"proposals, then Escape", join({to_test_loop(), {support::press_escape()}}), 1, 0},
        {"every output and round to the first again",
         join({to_test_loop(), enters(33), {support::press_escape()}}), 1, 0},
        {"base typed in hexadecimal, card address typed",
         join({entry("&H210"),
               entry("128"),
               {support::Ticks{reset_pause_ticks}},
               enters(3),
               {support::press_escape()}}),
         1, 0},
        {"Ctrl+Break in the test loop",
         join({to_test_loop(),
               {support::press_enter(), support::ctrl_break(), support::press_character('x')}}),
         1, 0},
        {"the card acknowledges on the last poll allowed",
         join({to_test_loop(), enters(2), {support::press_escape()}}), 10000, 0},
        {"card never acknowledges", join({to_test_loop(), {support::press_enter()}}), 0, 1},
    };
    for (const Case& c : cases) {
        FlowFixture simulated(sim::SimSettings{.ack_after = c.ack_after});
        FlowFixture gpio(card_acknowledging_after(c.ack_after));
        EXPECT_EQ(simulated.run(c.script), c.exit_status) << c.what;
        EXPECT_EQ(gpio.run(c.script), c.exit_status) << c.what;

        EXPECT_EQ(gpio.accesses(), simulated.accesses()) << c.what;
        // Two empty traces would be equal too. The bus reset alone makes three writes, so more
        // than two accesses shows that the run got as far as the card.
        EXPECT_GT(gpio.accesses().size(), 2u) << c.what;
        expect_same_screen(gpio.screen(), simulated.screen(), c.what);
        EXPECT_EQ(gpio.registers(), simulated.registers()) << c.what;
        EXPECT_EQ(gpio.presenter().bells, simulated.presenter().bells) << c.what;
    }
}

// One Enter: the program's trace, and the calls on the lines that carried it. Bit n of a
// mask is the nth line of --gpio-lines: data 0-7, address 8-15, control 16-19, ack 20.
TEST(GpioFlow, OneOutputReachesTheCardThroughTheseCallsOnTheLines) {
    FlowFixture flow(OverGpio{});
    ASSERT_EQ(flow.run(join({to_test_loop(), {support::press_enter(), support::press_escape()}})),
              0);
    // The first three writes are the bus reset, the rest is one write cycle: address on B, data on
    // A, strobe 12 on C, a look at C, idle pattern 8. The look reads 28, which is the strobe 12
    // read back plus 16 for the acknowledge in bit 4.
    EXPECT_EQ(flow.accesses(), (std::vector<PortAccess>{
                                   out(531, 136), out(port_c, 1), out(port_c, 8), out(529, 128),
                                   out(528, 1), out(port_c, 12), in(port_c, 28), out(port_c, 8)}));
    // One call per port access, in the same order, each value shifted to its port's place in the
    // mask: 128 for port B becomes 128 << 8. The mode word 136 turns into the directions, with
    // bits 0-19 set and the acknowledge at bit 20 left out. A read of C covers five lines,
    // 0x1F0000, so 28 << 16 is control 12 with bit 20 set.
    EXPECT_EQ(flow.gpio().calls(), (std::vector<Call>{{Kind::set_directions, 0x0FFFFF, 0},
                                                      {Kind::set_values, 0x0F0000, 1 << 16},
                                                      {Kind::set_values, 0x0F0000, 8 << 16},
                                                      {Kind::set_values, 0x00FF00, 128 << 8},
                                                      {Kind::set_values, 0x0000FF, 1},
                                                      {Kind::set_values, 0x0F0000, 12 << 16},
                                                      {Kind::get_values, 0x1F0000, 28 << 16},
                                                      {Kind::set_values, 0x0F0000, 8 << 16}}));
    EXPECT_EQ(flow.registers()[0], 1);
    EXPECT_EQ(flow.gpio().consumer(), "weichentest");
    // The card keeps its outputs, and the bus its idle pattern, after the end.
    EXPECT_TRUE(flow.gpio().level(25));  // control 3, the idle line
}

TEST(GpioFlow, ACardThatNeverAnswersEndsInTheFaultStopAfter10001Reads) {
    FlowFixture flow(card_acknowledging_after(0));
    ASSERT_EQ(flow.run(join({to_test_loop(), {support::press_enter()}})), 1);
    EXPECT_EQ(flow.row(1), fault_message);
    EXPECT_EQ(flow.presenter().bells, 1);
    std::size_t reads = 0;
    for (const Call& call : flow.gpio().calls()) {
        if (call.kind == Kind::get_values) {
            // Each read gives back the strobe with bit 20 low, so no look counts as an answer and
            // the polling runs to its limit.
            ASSERT_EQ(call, (Call{Kind::get_values, 0x1F0000, 12 << 16}));
            ++reads;
        }
    }
    EXPECT_EQ(reads, 10001u);
    // The idle pattern follows the last read, so the write strobe does not stay on the lines after
    // the fault stop.
    EXPECT_EQ(flow.gpio().calls().back(), (Call{Kind::set_values, 0x0F0000, 8 << 16}));
    EXPECT_EQ(flow.accesses().back(), out(port_c, 8));
}

// The lines by name, in a wiring of their own: the card only answers when every signal
// reaches the line it is wired to.
TEST(GpioFlow, LinesNamedInAnyOrderOfTheChipReachTheCard) {
    // Entry n of `wiring` is the chip line the card's nth signal sits on, entry n of `lines` the
    // line the program is told to use for it. Every signal arrives where it belongs when the two
    // lists agree.
    struct Case {
        const char* what;
        std::vector<unsigned> wiring;
        std::vector<std::string> lines;
        int exit_status;
    };
    const std::vector<unsigned> reversed = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                                            9,  8,  7,  6,  5,  4,  3,  2,  1,  0};
    std::vector<std::string> reversed_names;
    for (const unsigned offset : reversed) {
        reversed_names.push_back("GPIO" + std::to_string(offset));
    }
    std::vector<std::string> data_bits_swapped = support::GpioCardBusModel::pi_wiring_lines();
    std::swap(data_bits_swapped[0], data_bits_swapped[1]);
    std::vector<std::string> strobes_swapped = support::GpioCardBusModel::pi_wiring_lines();
    // Entries 17 and 18 are control 1 and 2. The write strobe 12 sets control 2 and 3, which the
    // card now sees as control 1 and 3, a 10. That is no write strobe, so no acknowledge comes and
    // the run ends with status 1.
    std::swap(strobes_swapped[17], strobes_swapped[18]);
    const Case cases[] = {
        {"reversed, by name", reversed, reversed_names, 0},
        {"the Raspberry Pi wiring, by number", support::GpioCardBusModel::pi_wiring,
         support::GpioCardBusModel::pi_wiring_lines(), 0},
        // The card latches bit 1 for output 1: the wrong register contents, but it answers.
        {"two data lines swapped", support::GpioCardBusModel::pi_wiring, data_bits_swapped, 0},
        {"read and write strobe swapped", support::GpioCardBusModel::pi_wiring, strobes_swapped, 1},
    };
    for (const Case& c : cases) {
        OverGpio board;
        board.chip.wiring = c.wiring;
        board.lines = c.lines;
        FlowFixture flow(board);
        EXPECT_EQ(flow.run(join({to_test_loop(), enters(2), {support::press_escape()}})),
                  c.exit_status)
            << c.what;
        const bool data_swapped = c.lines == data_bits_swapped;
        if (c.exit_status == 0) {
            // The second Enter writes mask 2. With data 0 and 1 swapped the card latches it as 1,
            // which the acknowledge does not reveal and the register does.
            EXPECT_EQ(flow.registers()[0], data_swapped ? 1 : 2) << c.what;
        }
    }
}

// The lines stand for one port block, the one at `gpio_pio_base`. Any other base typed in these
// cases ends in the fault stop, even 532, where the block directly after 528 to 531 begins.
TEST(GpioFlow, TheBaseOnTheFirstScreenMustBeTheOneTheLinesAnswerAt) {
    struct Case {
        const char* what;
        int gpio_pio_base;
        std::string base_typed;
        int exit_status;
    };
    const Case cases[] = {
        {"lines at 768, operator takes 528", 768, "", 1},
        {"lines at 768, operator confirms 768", 768, "768", 0},
        {"lines at 796, operator confirms 796", 796, "796", 0},
        {"lines at 528, operator enters 532", 528, "532", 1},
    };
    for (const Case& c : cases) {
        OverGpio board;
        board.gpio_pio_base = c.gpio_pio_base;
        FlowFixture flow(board);
        const auto status = flow.run(join({entry(c.base_typed),
                                           entry(""),
                                           {support::Ticks{reset_pause_ticks}},
                                           {support::press_enter(), support::press_escape()}}));
        EXPECT_EQ(status, c.exit_status) << c.what;
        EXPECT_EQ(flow.row(1), c.exit_status == 1 ? fault_message : app::texts::closing) << c.what;
        EXPECT_EQ(flow.registers()[0], c.exit_status == 1 ? 0 : 1) << c.what;
        if (c.exit_status == 1) {
            // Nothing reached the lines: no direction set, no value, no read.
            EXPECT_TRUE(flow.gpio().calls().empty()) << c.what;
        }
    }
}

// A failing chip is kept apart from a card that does not answer: the error leaves run() as an
// exception, not as the fault stop with exit status 1.
TEST(GpioFlow, AChipThatGoesAwayOrFailsEndsTheRunWithTheSystemError) {
    struct Case {
        const char* what;
        int failing_call;  // 0: the chip is removed before the run
        std::errc error;
    };
    // Calls count from 1 in the order of one output: 1 sets the directions, 2 and 3 complete the
    // reset, 4 and 5 put out address and data, 6 is the strobe.
    const Case cases[] = {
        {"chip removed", 0, std::errc::no_such_device},
        {"the mode set fails", 1, std::errc::io_error},
        {"the write strobe fails", 6, std::errc::io_error},
    };
    for (const Case& c : cases) {
        FlowFixture flow(OverGpio{});
        if (c.failing_call == 0) {
            flow.gpio().remove();
        } else {
            flow.gpio().fail_from_call(c.failing_call);
        }
        try {
            flow.run(join({to_test_loop(), {support::press_enter(), support::press_escape()}}));
            ADD_FAILURE() << c.what << ": the run went on";
        } catch (const std::system_error& error) {
            // Error codes are equal only if category and value both match, so the exception has to
            // carry the generic category that make_error_code gives.
            EXPECT_EQ(error.code(), std::make_error_code(c.error)) << c.what;
        }
        // In the strobe case address and data were already put out, but without the strobe the
        // card latches nothing.
        EXPECT_EQ(flow.registers()[0], 0) << c.what;
    }
}

TEST(GpioFlow, LinesTheChipRefusesAreAStartupErrorBeforeAnything) {
    OverGpio board;
    board.lines[20] = "GPIO99";
    // The constructor itself has to throw, so the refusal comes before any key is read or port
    // touched.
    EXPECT_THROW(FlowFixture flow(board), host::StartupError);
}

}  // namespace
}  // namespace app_test
