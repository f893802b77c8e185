#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/console_fixture.h"

namespace {

using namespace support;

// Whatever the flow waits for, the wait hook (the port trace's flush) runs first, before
// the first key, byte or tick it waits for has been taken.
struct WaitCase {
    std::string name;
    std::vector<Step> script;
    std::string redirected_input;  // empty: the input is the console
    std::function<void(console::Console&)> setup;
    std::function<void(console::Console&)> wait;
};

TEST(WaitHooks, RunBeforeEveryKindOfWait) {
    const std::vector<WaitCase> cases = {
        {"key poll of an idle loop",
         {press_enter()},
         "",
         nullptr,
         [](console::Console& console) {
             // The first empty poll returns at once, the second finds the loop idle.
             for (int poll = 0; poll < 3 && console.poll_key().empty(); ++poll) {
             }
         }},
        {"pause", {Ticks{18}}, "", nullptr, [](console::Console& c) { c.sleep_seconds(1); }},
        {"line entry on the keyboard",
         {press_character('5'), press_enter()},
         "",
         nullptr,
         [](console::Console& c) { c.input_line("?"); }},
        {"line entry from redirected input",
         {},
         "5\r",
         nullptr,
         [](console::Console& c) { c.input_line("?"); }},
        {"key poll from redirected input",
         {},
         "a",
         nullptr,
         [](console::Console& c) { c.poll_key(); }},
        {"halt",
         {press_character('x')},
         "",
         [](console::Console& c) { c.keyboard().key_event(ctrl_num_lock()); },
         [](console::Console& c) { c.check_break(); }},
    };
    for (const WaitCase& c : cases) {
        ConsoleFixture host;
        for (const Step& step : c.script) {
            host.events.add(step);
        }
        if (!c.redirected_input.empty()) {
            host.streams.redirect_input(c.redirected_input);
        }
        if (c.setup) {
            c.setup(host.console);
        }
        auto inputs_left = [&] { return host.events.steps_left() + host.streams.input.size(); };
        const std::size_t inputs_at_start = inputs_left();
        std::optional<std::size_t> inputs_at_first_hook;
        host.console.on_wait([&] {
            if (!inputs_at_first_hook) {
                inputs_at_first_hook = inputs_left();
            }
        });
        c.wait(host.console);
        EXPECT_EQ(inputs_left(), 0U) << c.name;
        EXPECT_EQ(inputs_at_first_hook, inputs_at_start) << c.name;
    }
}

}  // namespace
