/*
 * Checks how many ticks sleep_seconds waits and what cuts the wait short. Most tests give the
 * fixture a script of steps (ticks, key events, actions, signals) that the console works through
 * while it pauses. The count of steps left afterwards tells an early end from one that used the
 * whole script, and poll_key or key_waiting then shows what the pause left in the keyboard. The
 * tests that script 18 ticks rest on the conversion checked first, which gives 18 for one second.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/pause_limit.h"
#include "console/pc_key_codes.h"
#include "support/console_fixture.h"

namespace pc_key = console::pc_key;

namespace {

using console::PhysicalKey;
using namespace support;

// One length of pause and its limit; ticks is empty where the pause has no time limit.
struct LimitCase {
    std::int32_t seconds;
    std::optional<std::int64_t> ticks;
};

TEST(PauseLimit, IsTheSecondsTimesTheClockRateRounded) {
    // The values fit 18.2 ticks a second, rounded to the nearest: 3 seconds are 54.6 ticks and
    // give 55, where cutting off would give 54. The last length with a limit is 131071; zero and
    // negative lengths have none.
    const std::vector<LimitCase> cases = {
        {1, 18},
        {2, 36},
        {3, 55},
        {4, 73},
        {5, 91},
        {131071, 2385492},
        {131072, std::nullopt},
        {0, std::nullopt},
        {-1, std::nullopt},
        {std::numeric_limits<std::int32_t>::max(), std::nullopt},
        {std::numeric_limits<std::int32_t>::min(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::pause_limit_ticks(c.seconds), c.ticks) << c.seconds;
    }
}

// The pause must still run after limit - 1 ticks and be over after the limit-th: the
// action between them runs only if the pause survives the first ticks, and a pause that
// outlasts the last tick runs the script dry.
TEST(Pause, EndsOnTheLimitTickCountedFromTheFirstTickAfterTheCall) {
    for (std::int32_t seconds : {1, 3}) {
        // The dereference needs a limit to exist, which holds for both lengths: 18 ticks for 1
        // second, 55 for 3.
        const int limit = static_cast<int>(*console::pause_limit_ticks(seconds));
        // Starts false, so an action that is not reached fails the test just like a pause that has
        // already ended.
        bool pausing_before_last_tick = false;
        ConsoleFixture host{Ticks{limit - 1}, Action([&](console::Keyboard& keyboard) {
                                pausing_before_last_tick = keyboard.pausing();
                            }),
                            Ticks{1}};
        // Ticks before the call do not count.
        for (int i = 0; i < 5; ++i) {
            // If these five counted, a one-second pause would end after 13 of the 17 scripted
            // ticks and the action would not run.
            host.events.pass_ticks(1);
        }
        host.console.sleep_seconds(seconds);
        EXPECT_TRUE(pausing_before_last_tick) << seconds;
        EXPECT_EQ(host.events.steps_left(), 0U) << seconds;
        EXPECT_FALSE(host.console.keyboard().pausing());
    }
}

TEST(Pause, AKeyGoingDownEndsItAndStaysForTheNextPoll) {
    // Five ticks are well short of the limit of 18, so it is the key that ends this pause.
    ConsoleFixture host{Ticks{5}, press_enter()};
    host.console.sleep_seconds(1);
    EXPECT_EQ(host.events.steps_left(), 0U);
    EXPECT_EQ(host.console.poll_key(), console::Text("\r"));
}

TEST(Pause, AKeyWaitingBeforeTheCallDoesNotShortenIt) {
    // Exactly the limit: a pause shortened by the waiting key would leave this step unused.
    ConsoleFixture host{Ticks{18}};
    host.console.keyboard().key_event(press_character('a'));
    host.console.sleep_seconds(1);
    EXPECT_EQ(host.events.steps_left(), 0U);
    EXPECT_EQ(host.console.poll_key(), console::Text("a"));
}

// A key press that delivers no character, with the name printed when its case fails.
struct EndingKeyCase {
    std::string name;
    console::KeyEvent event;
};

TEST(Pause, EveryKeyGoingDownEndsItWithoutReachingTheBufferUnlessItDelivers) {
    const std::vector<EndingKeyCase> cases = {
        {"Shift", press_alone(PhysicalKey::shift)},
        {"Ctrl", press_alone(PhysicalKey::ctrl)},
        {"Caps Lock", press_alone(PhysicalKey::caps_lock)},
        {"repeat of Shift", repeat(press_alone(PhysicalKey::shift))},
        {"Ctrl+Num Lock", ctrl_num_lock()},
    };
    for (const auto& c : cases) {
        // The ticks count as one step, so one step left means that the event alone ended the
        // pause.
        ConsoleFixture host{c.event, Ticks{18}};
        host.console.sleep_seconds(1);
        EXPECT_EQ(host.events.steps_left(), 1U) << c.name;
        EXPECT_FALSE(host.console.keyboard().key_waiting()) << c.name;
    }
}

TEST(Pause, AReleaseDoesNotEndIt) {
    // Had either release ended the pause, the steps after it would be left over.
    ConsoleFixture host{release(PhysicalKey::shift), release(PhysicalKey::other), Ticks{18}};
    host.console.sleep_seconds(1);
    EXPECT_EQ(host.events.steps_left(), 0U);
}

TEST(Pause, CtrlBreakEndsItAndTheProgramAtTheNextCheck) {
    // Ctrl+Break as a key event and as a signal must lead to the same ending.
    for (const Step& ctrl_break_or_sigint : {Step(ctrl_break()), Step(SignalBreak{})}) {
        ConsoleFixture host;
        host.events.add(ctrl_break_or_sigint);
        host.events.add(press_character('x'));  // for the return prompt
        // Row 1 holding just the break report shows that the print after the pause was not
        // reached.
        const int status = host.run([&] {
            host.console.sleep_seconds(1);
            host.console.print_text("after the pause", false);
            host.console.end_program(42);
        });
        EXPECT_EQ(status, console::exit_status::done);
        EXPECT_EQ(host.row(1), "*Break*");
        EXPECT_EQ(host.events.steps_left(), 0U);
    }
}

TEST(Pause, WithoutATimeLimitOnlyAKeyEndsIt) {
    for (std::int32_t seconds : {0, -1, 131072}) {
        // A missing limit must not be taken for a limit of zero: that would end the pause at once
        // and leave both steps.
        ConsoleFixture host{Ticks{3000}, press_character('k')};
        host.console.sleep_seconds(seconds);
        EXPECT_EQ(host.events.steps_left(), 0U) << seconds;
        EXPECT_EQ(host.console.poll_key(), console::Text("k")) << seconds;
    }
}

TEST(Pause, ShowsTheScreenBeforeWaiting) {
    ConsoleFixture host;
    std::string shown_at_first_wait;
    // Added after construction because the action refers to host. As the first step it runs before
    // any tick has passed.
    host.events.add(
        Action([&](console::Keyboard&) { shown_at_first_wait = host.presenter.row(1); }));
    host.events.add(Ticks{18});
    host.console.print_text("shown", false);
    host.console.sleep_seconds(1);
    EXPECT_EQ(shown_at_first_wait, "shown");
}

}  // namespace
