/*
 * Checks the ways a program ends, by a run-time error or by end_program, and where the bell goes.
 * Bodies run inside host.run, which catches the ending, writes any report and returns the exit
 * status. With the output redirected the report goes into the stream; on the console it goes to
 * the screen and a prompt waits for a key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/console_fixture.h"

namespace {

using namespace support;

struct ReportCase {
    int number;
    console::ErrorLocation where;
    std::string line;
};

// Segment and offset are printed as four hexadecimal digits with leading zeros, so 0x0033 and
// 0x000A give 0033:000A. Number 99 shows the text used for an error without a message of its own.
TEST(ErrorReport, LayoutForEveryErrorNumber) {
    const std::vector<ReportCase> cases = {
        {6,
         {0x0033, 0x000A},
         "Overflow in line No line number in module PLOMBIX8 at address 0033:000A"},
        {57,
         {0xBEEF, 0xF00D},
         "Device I/O error in line No line number in module PLOMBIX8 at address BEEF:F00D"},
        {99,
         {0x0000, 0x0000},
         "Unprintable error in line No line number in module PLOMBIX8 at address 0000:0000"},
    };
    for (const auto& c : cases) {
        ConsoleFixture host{{}, StreamSetup{.output_is_console = false}};
        const int status = host.run([&] { throw console::RunTimeError(c.number, c.where); });
        EXPECT_EQ(status, console::exit_status::run_time_error) << c.number;
        // The redirected report is the line between two line ends and nothing else: no prompt
        // follows it.
        EXPECT_EQ(host.streams.output, "\r\n" + c.line + "\r\n") << c.number;
    }
}

// The "x" stands in column 40 of row 3, and the report still starts in column 1 of row 4. Ctrl
// alone does not answer the prompt, so both script steps are used.
TEST(ErrorReport, OnTheConsoleBelowTheShownCursorWithAnEmptyRowAndThePrompt) {
    ConsoleFixture host{press_alone(console::PhysicalKey::ctrl), press_character('x')};
    const int status = host.run([&] {
        host.console.clear_screen();
        host.console.locate(3, 40);
        host.console.print_text("x", false);
        throw console::RunTimeError(console::ErrorNumber::overflow, {0x0034, 0x0002});
    });
    EXPECT_EQ(status, console::exit_status::run_time_error);
    EXPECT_EQ(host.row(3), std::string(39, ' ') + "x");
    EXPECT_EQ(host.row(4),
              "Overflow in line No line number in module PLOMBIX8 at address 0034:0002");
    EXPECT_EQ(host.row(5), "");
    EXPECT_EQ(host.row(6), "Hit any key to return to system");
    EXPECT_EQ(host.events.steps_left(), 0U);
    EXPECT_EQ(host.streams.output, "");
}

// A normal end shows the screen but prompts for nothing: no event is waited for, and the key typed
// beforehand is still in the buffer.
TEST(EndProgram, ShowsTheCursorWhereItIsAndWritesNothing) {
    ConsoleFixture host;
    int hooks_run = 0;
    host.console.on_wait([&] { ++hooks_run; });
    host.console.keyboard().key_event(press_character('k'));
    const int status = host.run([&] {
        host.console.clear_screen();
        host.console.print_text("Programm beendet", false);
        host.console.end_program();
    });
    EXPECT_EQ(status, console::exit_status::done);
    ASSERT_TRUE(host.presenter.cursor);
    // "Programm beendet" has 16 characters, so the cursor stands in column 17 of row 1.
    EXPECT_EQ(*host.presenter.cursor,
              (console::CursorDisplay{.shown = true, .row = 1, .column = 17}));
    EXPECT_EQ(host.presenter.row(1), "Programm beendet");
    EXPECT_EQ(host.presenter.row(2), "");
    EXPECT_EQ(hooks_run, 1);
    EXPECT_EQ(host.events.waits(), 0U);
    EXPECT_TRUE(host.console.keyboard().key_waiting());
}

TEST(EndProgram, CarriesItsExitStatusOutOfTheFlow) {
    ConsoleFixture host;
    const int status =
        host.run([&] { host.console.end_program(console::exit_status::card_fault); });
    EXPECT_EQ(status, console::exit_status::card_fault);
}

TEST(Beep, SoundsAfterTheScreenIsShownOrGoesIntoTheRedirectedOutput) {
    ConsoleFixture on_console;
    on_console.console.print_text("fault", false);
    on_console.console.beep();
    // The order matters: the text must be visible by the time the bell sounds.
    EXPECT_EQ(on_console.presenter.log, (std::vector<std::string>{"present", "bell"}));
    EXPECT_EQ(on_console.presenter.row(1), "fault");

    ConsoleFixture redirected{{}, StreamSetup{.output_is_console = false}};
    redirected.console.beep();
    EXPECT_EQ(redirected.streams.output, "\a");
    EXPECT_EQ(redirected.presenter.bells, 0);
}

}  // namespace
