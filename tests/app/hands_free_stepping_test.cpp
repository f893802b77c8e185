// Hands-free stepping: the test loop steps by itself whenever the interval passes without a
// step, on the fake clock, to the nanosecond.

#include <gtest/gtest.h>

#include <chrono>

#include "app/screen_texts.h"
#include "console/pc_key_codes.h"
#include "flow_fixture.h"

namespace app_test {
namespace {

using namespace std::chrono_literals;
using console::Instant;

constexpr std::uint16_t port_c = 530;
constexpr Instant half_a_second = 500ms;

// The instants of the write strobes, counted from `start`.
std::vector<Instant> strobes_after(const FlowFixture& flow, Instant start) {
    std::vector<Instant> times = flow.times_of(out(port_c, 12));
    for (Instant& time : times) {
        time -= start;
    }
    return times;
}

TEST(HandsFreeStepping, StepsWhenTheIntervalPassesWithoutAStep) {
    struct Case {
        const char* what;
        std::vector<support::Step> script;  // from the start of the test loop
        std::vector<Instant> strobes;       // after the start of the test loop
        std::optional<int> exit_status;     // nullopt: still running when the script ended
    };
    const std::vector<Case> cases = {
        {"no key: a step every interval",
         {support::Elapse{2200ms}},
         {500ms, 1000ms, 1500ms, 2000ms},
         std::nullopt},
        {"not a moment before the interval is over",
         {support::Elapse{499ms}, support::Elapse{1ms}, support::Elapse{499ms}},
         {500ms},
         std::nullopt},
        {"Enter steps at once and starts the interval again",
         {support::Elapse{300ms}, support::press_enter(), support::Elapse{1000ms}},
         {300ms, 800ms, 1300ms},
         std::nullopt},
        {"a halt holds the stepping; going on starts the interval again",
         {support::Elapse{200ms}, support::ctrl_num_lock(), support::Elapse{5000ms},
          support::press_enter(), support::Elapse{1200ms}},
         {5700ms, 6200ms},
         std::nullopt},
        {"other keys neither step nor start the interval again",
         {support::Elapse{300ms}, support::press_character('a'),
          support::press_extended(console::pc_key::up), support::ctrl_print_screen(),
          support::Elapse{300ms}},
         {500ms},
         std::nullopt},
        {"Escape ends the test",
         {support::Elapse{1200ms}, support::press_escape()},
         {500ms, 1000ms},
         0},
        {"Ctrl+Break ends the program",
         {support::Elapse{700ms}, support::ctrl_break(), support::press_character('x')},
         {500ms},
         0},
    };
    for (const Case& c : cases) {
        FlowFixture flow(sim::SimSettings{}, half_a_second);
        std::optional<Instant> start;
        std::vector<support::Step> script = to_test_loop();
        // The loop's first wait, before any time passes in it.
        script.emplace_back(support::Action([&](console::Keyboard&) { start = flow.now(); }));
        script.insert(script.end(), c.script.begin(), c.script.end());
        EXPECT_EQ(flow.run(script), c.exit_status) << c.what;
        ASSERT_TRUE(start) << c.what;
        EXPECT_EQ(strobes_after(flow, *start), c.strobes) << c.what;
        // Each step the next output, from the first.
        EXPECT_EQ(flow.card().registers()[0], (1 << c.strobes.size()) >> 1) << c.what;
    }
}

TEST(HandsFreeStepping, TheEndsOfTheProgramAreTheUsualOnes) {
    FlowFixture stopped(sim::SimSettings{}, half_a_second);
    ASSERT_EQ(stopped.run(join({to_test_loop(),
                                {support::Elapse{700ms}, support::ctrl_break(),
                                 support::press_character('x')}})),
              0);
    EXPECT_EQ(stopped.row(14).substr(60), "*Break*");
    EXPECT_EQ(stopped.row(15), "Hit any key to return to system");

    FlowFixture ended(sim::SimSettings{}, half_a_second);
    ASSERT_EQ(ended.run(join({to_test_loop(), {support::Elapse{700ms}, support::press_escape()}})),
              0);
    EXPECT_EQ(ended.row(1), app::texts::closing);
}

// The stepping is Enter to the loop: the same cycle, the same grid, the same wrap-around
// after the last output.
TEST(HandsFreeStepping, ThirtyThreeStepsComeBackToTheFirstOutput) {
    FlowFixture flow(sim::SimSettings{}, 200ms);
    ASSERT_EQ(flow.run(join({to_test_loop(), {support::Elapse{33 * 200ms + 100ms}}})),
              std::nullopt);
    EXPECT_EQ(flow.times_of(out(port_c, 12)).size(), 33u);
    EXPECT_EQ(flow.program().output_number(), 0);
    EXPECT_EQ(flow.card().registers(), (sim::SimulatedTurnoutCard::Registers{1, 128, 128, 128}));
    EXPECT_EQ(flow.screen().cell(12, 2).attribute, 0x70);
    EXPECT_EQ(flow.screen().cell(14, 62).attribute, 0x0F);
}

// An idle loop sleeps until the next step is due: one wait per step, however long the
// interval. Without stepping the same quiet time is one wait, and nothing is written.
TEST(HandsFreeStepping, TheIdleLoopWakesOnlyForTheStep) {
    struct Case {
        std::optional<Instant> step_every;
        std::size_t strobes;
        std::size_t waits;
    };
    const Case cases[] = {{half_a_second, 20, 20}, {60s, 0, 1}, {std::nullopt, 0, 1}};
    for (const Case& c : cases) {
        FlowFixture flow(sim::SimSettings{}, c.step_every);
        std::size_t waits_before = 0;
        std::size_t waits_after = 0;
        ASSERT_EQ(
            flow.run(
                join({to_test_loop(),
                      {support::Action([&](console::Keyboard&) { waits_before = flow.waits(); }),
                       support::Elapse{10s},
                       support::Action([&](console::Keyboard&) { waits_after = flow.waits(); })}})),
            std::nullopt);
        EXPECT_EQ(flow.times_of(out(port_c, 12)).size(), c.strobes);
        // The waits in between, without the one that reached the second look.
        EXPECT_EQ(waits_after - waits_before - 1, c.waits);
    }
}

}  // namespace
}  // namespace app_test
