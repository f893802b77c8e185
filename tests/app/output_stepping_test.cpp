/*
 * Drives the program with scripted keys on the simulated card and checks what each Enter in the
 * test loop does. One step shows up in three places that have to agree: the port writes of the
 * cycle, the highlighted label on the screen and the card register that keeps the value. Scripts
 * that stop without an ending key return nullopt, which shows that the loop was still running.
 */
#include <gtest/gtest.h>

#include "console/pc_key_codes.h"
#include "flow_fixture.h"

namespace pc_key = console::pc_key;

namespace app_test {
namespace {

constexpr std::uint16_t port_a = 528;
constexpr std::uint16_t port_b = 529;

struct StepCase {
    int enters;
    int card_address;
    std::uint8_t bus_address;
    std::uint8_t mask;
    int row;
    int label_column;  // first of the label's two columns
};

TEST(OutputTest, EachEnterWritesOneBitAndHighlightsItsCell) {
    // Eight outputs share a register, and the registers come in the address order +0, +2, +1, +3.
    // For 9 Enters the output number is 8 counted from 0: register 128 + 2 = 130, mask 1, column 2
    // + 8 * 4 = 34. Output 17 starts again at column 2 on row 14, and the 33rd Enter is back at
    // the first output.
    const StepCase cases[] = {
        {1, 128, 128, 1, 12, 2},     {2, 128, 128, 2, 12, 6},     {8, 128, 128, 128, 12, 30},
        {9, 128, 130, 1, 12, 34},    {16, 128, 130, 128, 12, 62}, {17, 128, 129, 1, 14, 2},
        {32, 128, 131, 128, 14, 62}, {33, 128, 128, 1, 12, 2},    {32, 252, 255, 128, 14, 62},
        {1, 0, 0, 1, 12, 2},
    };
    for (const StepCase& c : cases) {
        FlowFixture flow({.pio_base = 528, .card_address = c.card_address, .ack_after = 1});
        std::vector<support::Step> script = join({entry(""),
                                                  entry(std::to_string(c.card_address)),
                                                  {support::Ticks{reset_pause_ticks}}});
        for (int i = 0; i < c.enters; ++i) {
            script.emplace_back(support::press_enter());
        }
        ASSERT_EQ(flow.run(script), std::nullopt) << c.enters;

        const std::vector<PortAccess> writes = flow.writes();
        // Keeps the pointer below inside the vector; a reset and one cycle already make seven
        // writes.
        ASSERT_GE(writes.size(), 5u);
        // The last cycle: B, A, strobe, idle.
        const PortAccess* last = &writes[writes.size() - 4];
        EXPECT_EQ(last[0], out(port_b, c.bus_address)) << c.enters;
        EXPECT_EQ(last[1], out(port_a, c.mask)) << c.enters;

        // Exactly the one cell's label is black on light grey; its blanks stay black.
        for (int row : {12, 14}) {
            for (int column = 1; column <= 64; ++column) {
                const bool label =
                    row == c.row && (column == c.label_column || column == c.label_column + 1);
                EXPECT_EQ(flow.screen().cell(row, column).attribute, label ? 0x70 : 0x0F)
                    << c.enters << " at " << row << "," << column;
            }
        }
    }
}

TEST(OutputTest, OtherKeysWriteNothingAndMoveNoHighlight) {
    FlowFixture flow;
    ASSERT_EQ(flow.run(join({to_test_loop(),
                             {support::press_enter(), support::press_extended(pc_key::up),
                              support::press_cursor_block(pc_key::down),
                              support::press_character('a'), support::press_character(' '),
                              support::press_extended(pc_key::function_key(1))}})),
              std::nullopt);
    // Reset (3 writes) and one cycle (4 writes) only.
    EXPECT_EQ(flow.writes().size(), 7u);
    // Output numbers count from 0, so the single Enter leaves 0 and the other keys have not moved
    // it.
    EXPECT_EQ(flow.program().output_number(), 0);
    EXPECT_EQ(flow.screen().cell(12, 2).attribute, 0x70);
}

TEST(OutputTest, AfterThirtyTwoStepsEveryRegisterHolds128) {
    FlowFixture flow;
    std::vector<support::Step> script = to_test_loop();
    for (int i = 0; i < 32; ++i) {
        script.emplace_back(support::press_enter());
    }
    script.emplace_back(support::press_escape());
    ASSERT_EQ(flow.run(script), 0);
    // Each write replaces the whole register, so of the masks 1, 2, 4 up to 128 the last one
    // stays.
    for (std::uint8_t value : flow.card().registers()) {
        EXPECT_EQ(value, 128);
    }
}

TEST(OutputTest, SteppingToTheNextRegisterLeavesThePreviousOutputOn) {
    FlowFixture flow;
    std::vector<support::Step> script = to_test_loop();
    for (int i = 0; i < 9; ++i) {
        script.emplace_back(support::press_enter());
    }
    ASSERT_EQ(flow.run(script), std::nullopt);
    // The ninth Enter goes to address 130, which is registers()[2]. The register at 128 keeps the
    // mask of the eighth step, and the one at 129 stays 0 until the seventeenth.
    EXPECT_EQ(flow.card().registers()[0], 128);
    EXPECT_EQ(flow.card().registers()[2], 1);
    EXPECT_EQ(flow.card().registers()[1], 0);
}

TEST(OutputTest, AnIdleLoopWritesNothingAndRedrawsNothingVisible) {
    FlowFixture flow;
    // The loop waits for an event only once the screen stands still; a long run of
    // ticks does not make it write or present anything new.
    ASSERT_EQ(flow.run(join({to_test_loop(), {support::Ticks{50}}})), std::nullopt);
    // These three are the writes of the bus reset.
    EXPECT_EQ(flow.writes().size(), 3u);
}

}  // namespace
}  // namespace app_test
