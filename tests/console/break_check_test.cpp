/*
 * Drives the console with scripted key events and checks what the special keys do at its break
 * check: end the program, halt it, or switch the printer echo. Events reach the keyboard either
 * from the fixture's script, which is used up while the console waits, or directly through
 * key_event before an operation. The keyboard only records a request; the next console operation
 * or check_break acts on it. The number of script steps left over shows whether a wait took place
 * and which key ended it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/pc_key_codes.h"
#include "support/console_fixture.h"

namespace pc_key = console::pc_key;

namespace {

using console::Text;
using namespace support;

constexpr std::string_view prompt = "Hit any key to return to system";

// Polls without end, as the test loop does; 'q' ends the program with status 42, and
// every other key is counted.
std::vector<Text> poll_until_q(console::Console& console) {
    std::vector<Text> keys;
    // Control leaves this loop through end_program or through a break met inside poll_key, so
    // callers run it inside host.run, which turns either ending into a status.
    for (;;) {
        Text key = console.poll_key();
        if (key == Text("q")) {
            console.end_program(42);
        }
        if (!key.empty()) {
            keys.push_back(key);
        }
    }
}

// The break text starts at the shown cursor, row 12 column 5, and not after the printed word. Its
// seven characters therefore cover the four of "grid", and the prompt follows on row 13.
TEST(BreakCheck, CtrlBreakEndsTheProgramWithBreakAndThePromptBelow) {
    ConsoleFixture host{ctrl_break(), press_character('x')};
    const int status = host.run([&] {
        host.console.clear_screen();
        host.console.locate(12, 5, 0);
        host.console.print_text("grid", false);  // hidden cursor: the shown one stays
        poll_until_q(host.console);
    });
    EXPECT_EQ(status, console::exit_status::done);
    EXPECT_EQ(host.row(12), "    *Break*");
    EXPECT_EQ(host.row(13), prompt);
    EXPECT_EQ(host.events.steps_left(), 0U);
    // The cursor moved only at the line ends of the prompt, and is shown again.
    EXPECT_EQ(
        host.presenter.cursor,
        (console::CursorDisplay{
            .shown = true, .shape = console::CursorShape::underline, .row = 14, .column = 1}));
}

// The 'a' is already in the buffer when the break is acted on. If it stayed there, it would answer
// the prompt at once and leave the 'x' step unused, so the count of 0 proves the buffer was
// emptied.
TEST(BreakCheck, KeysWaitingAtTheBreakAreDiscarded) {
    ConsoleFixture host{Action([](console::Keyboard& keyboard) {
                            keyboard.key_event(press_character('a'));
                            keyboard.key_event(ctrl_break());
                        }),
                        press_character('x')};
    const int status = host.run([&] {
        host.console.poll_key();
        host.console.poll_key();  // idle: waits, the script types 'a' and Ctrl+Break
        host.console.poll_key();
        host.console.end_program(42);
    });
    EXPECT_EQ(status, console::exit_status::done);
    EXPECT_EQ(host.events.steps_left(), 0U);  // the prompt waited for 'x', not 'a'
}

// Once the prompt is up, neither Shift, its release, a second Ctrl+Break nor Ctrl+Num Lock answers
// it. Up does, although it is an extended key without a character, so one of the seven steps
// remains.
TEST(BreakCheck, ThePromptWaitsForAKeyThatDeliversSomething) {
    ConsoleFixture host{ctrl_break(),
                        press_alone(console::PhysicalKey::shift),
                        release(console::PhysicalKey::shift),
                        ctrl_break(),
                        ctrl_num_lock(),
                        press_extended(pc_key::up),
                        press_character('y')};
    const int status = host.run([&] { poll_until_q(host.console); });
    EXPECT_EQ(status, console::exit_status::done);
    EXPECT_EQ(host.events.steps_left(), 1U);  // ended by Up, 'y' never asked for
}

TEST(BreakCheck, CtrlNumLockHaltsUntilAKeyWhichIsDiscarded) {
    bool halted_while_waiting = false;
    // Shift comes before the probe to show that a modifier does not end the halt: the probe still
    // finds the keyboard halted, and only Enter lets the program go on to 'q'.
    ConsoleFixture host{
        ctrl_num_lock(), press_alone(console::PhysicalKey::shift),
        Action([&](console::Keyboard& keyboard) { halted_while_waiting = keyboard.halted(); }),
        press_enter(), press_character('q')};
    std::vector<Text> keys;
    const int status = host.run([&] { keys = poll_until_q(host.console); });
    EXPECT_EQ(status, 42);
    EXPECT_TRUE(halted_while_waiting);
    EXPECT_TRUE(keys.empty());
}

TEST(BreakCheck, TheEndOfAHaltIsNotedWithItsTime) {
    using namespace std::chrono_literals;
    // Each Elapse moves the scripted clock during a halt, before the Enter that ends it. The first
    // halt therefore ends at 3 s and the second at 3 + 1 = 4 s.
    ConsoleFixture host{Elapse{3s}, press_enter(), Elapse{1s}, press_enter()};
    EXPECT_EQ(host.console.last_halt_end(), std::nullopt);
    host.console.keyboard().key_event(ctrl_num_lock());
    host.console.check_break();
    EXPECT_EQ(host.console.last_halt_end(), console::Instant(3s));
    host.console.keyboard().key_event(ctrl_num_lock());
    host.console.check_break();
    EXPECT_EQ(host.console.last_halt_end(), console::Instant(4s));
    host.console.check_break();
    EXPECT_EQ(host.console.last_halt_end(), console::Instant(4s)) << "only a halt moves it";
}

// The halt request is recorded before print_text is called, so the operation has to wait out the
// halt first. The probe runs during that wait and finds row 1 still empty; the text appears after
// Enter.
TEST(BreakCheck, EveryOperationStandsHaltedBeforeItRuns) {
    ConsoleFixture host;
    // The starting value differs from an empty row, so the test also fails if the probe never
    // runs.
    std::string row_while_halted = "not halted";
    host.events.add(Action([&](console::Keyboard&) { row_while_halted = host.row(1); }));
    host.events.add(press_enter());
    host.console.keyboard().key_event(ctrl_num_lock());
    host.console.print_text("after", false);
    EXPECT_EQ(row_while_halted, "");
    EXPECT_EQ(host.row(1), "after");
    EXPECT_EQ(host.events.steps_left(), 0U);
}

// During a halt Ctrl+Break counts as the key that ends it and leaves no break behind. The program
// therefore lives on to read 'q' and end with 42, and no break text reaches row 1.
TEST(BreakCheck, CtrlBreakWhileHaltedResumesInsteadOfEnding) {
    ConsoleFixture host{ctrl_num_lock(), ctrl_break(), press_character('q')};
    const int status = host.run([&] { poll_until_q(host.console); });
    EXPECT_EQ(status, 42);
    EXPECT_EQ(host.row(1), "");
}

// The first Ctrl+PrtSc turns the echo on, so "a" goes to screen and printer; the second turns it
// off, so "b" goes to the screen alone. Both presses also come back from poll_key as keys.
TEST(BreakCheck, CtrlPrtScSwitchesThePrinterEchoAndIsDeliveredAsAKey) {
    ConsoleFixture host{ctrl_print_screen(), press_character('a'), ctrl_print_screen(),
                        press_character('b'), press_character('q')};
    std::vector<Text> keys;
    const int status = host.run([&] {
        for (;;) {
            Text key = host.console.poll_key();
            if (key == Text("q")) {
                host.console.end_program(42);
            }
            if (!key.empty()) {
                keys.push_back(key);
            }
            // Ctrl+PrtSc arrives as a two-byte key and is not printed; only one-byte keys are.
            if (key.size() == 1) {
                host.console.print_text(key.bytes(), true);
            }
        }
    });
    EXPECT_EQ(status, 42);
    // The length is given because the first byte is zero: built from the bare literal, the string
    // would be empty.
    const Text ctrl_prtsc(std::string("\0r", 2));
    EXPECT_EQ(keys, (std::vector<Text>{ctrl_prtsc, Text("a"), ctrl_prtsc, Text("b")}));
    EXPECT_EQ(host.printer.printed, "a\r\n");
    EXPECT_EQ(host.row(1), "a");
    EXPECT_EQ(host.row(2), "b");
}

TEST(BreakCheck, NothingGoesToThePrinterWhileTheOutputIsRedirected) {
    ConsoleFixture host{{}, StreamSetup{.output_is_console = false}};
    // The echo is requested before the print, so the empty printer comes from the redirected
    // output and not from an echo that was off.
    host.console.keyboard().key_event(ctrl_print_screen());
    host.console.print_text("a", true);
    EXPECT_EQ(host.printer.printed, "");
}

// The printer error surfaces inside print_text and takes the same way out as any run-time error:
// the report on the row below the text, an empty row, then the prompt, which uses up the scripted
// 'x'.
TEST(BreakCheck, AFailingPrinterEndsTheProgramWithTheErrorReport) {
    ConsoleFixture host{press_character('x')};
    host.printer.failure = console::ErrorNumber::out_of_paper;
    const int status = host.run([&] {
        host.console.clear_screen();
        host.console.locate(10, 5);
        host.console.keyboard().key_event(ctrl_print_screen());
        host.console.print_text("P", false);
    });
    EXPECT_EQ(status, console::exit_status::run_time_error);
    EXPECT_EQ(host.row(11),
              "Out of paper in line No line number in module PLOMBIX8 at address 0036:0001");
    EXPECT_EQ(host.row(12), "");
    EXPECT_EQ(host.row(13), prompt);
    EXPECT_EQ(host.events.steps_left(), 0U);
}

// The printer's wait gives way to the break check: a key pressed while the printer is not
// ready acts at once, as anywhere else.
TEST(BreakCheck, WhileThePrinterIsNotReadyTheSpecialKeysAct) {
    struct Case {
        const char* name;
        console::KeyEvent pressed;
        std::string printed;
        int status;
        std::string row_10;
    };
    const Case cases[] = {
        {"Ctrl+Break: the break ending, nothing more printed", ctrl_break(), "",
         console::exit_status::done, "    *Break*"},
        {"Ctrl+PrtSc: the echo is off, the rest is not sent", ctrl_print_screen(), "", 42,
         "    PQ"},
        {"another key: it waits in the buffer, the echo goes on", press_character('k'), "PQ", 42,
         "    PQ"},
    };
    for (const Case& c : cases) {
        ConsoleFixture host{press_character('x')};
        host.printer.not_ready = 1;
        // The hook is set after construction because it needs the fixture's own keyboard. It
        // presses the key in the middle of printing "P", which no script step could do, since the
        // program is not waiting for a key then.
        host.printer.while_waiting = [&] { host.console.keyboard().key_event(c.pressed); };
        const int status = host.run([&] {
            host.console.clear_screen();
            host.console.locate(10, 5);
            host.console.keyboard().key_event(ctrl_print_screen());
            host.console.print_text("P", false);
            host.console.print_text("Q", false);
            host.console.end_program(42);
        });
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(host.printer.printed, c.printed) << c.name;
        EXPECT_EQ(host.row(10), c.row_10) << c.name;
        // The single not-ready answer has been used up, so the case really went through the
        // printer's wait.
        EXPECT_EQ(host.printer.not_ready, 0) << c.name;
    }
}

TEST(BreakCheck, TheFrameTimerShowsTheScreenAtTheNextCheck) {
    ConsoleFixture host;
    host.console.print_text("busy", false);
    host.console.check_break();
    // With no request recorded, a check does not present the screen, even though text has been
    // printed since the start.
    EXPECT_EQ(host.presenter.presents, 0);
    support::ScriptedEvents::frame_due(host.console.keyboard());
    host.console.check_break();
    EXPECT_EQ(host.presenter.row(1), "busy");
    // The check has also taken the frame request, so the following one would find nothing to do.
    EXPECT_FALSE(host.console.keyboard().anything_recorded());
}

struct StreamsCase {
    std::string name;
    StreamSetup setup;
    std::string on_screen;   // row 1
    std::string in_output;   // the redirected standard output
    std::size_t steps_left;  // of the one-key script: 0 when the prompt waited
};

// The break text follows the output: to the screen on a console, otherwise into the redirected
// stream. The prompt needs both a visible screen and a real keyboard, so redirecting either stream
// leaves the scripted key unused.
TEST(BreakCheck, ThePromptOnlyWhenBothStreamsAreTheConsole) {
    const std::vector<StreamsCase> cases = {
        {"console", {}, "*Break*", "", 0},
        {"output redirected", {.output_is_console = false}, "", "*Break*", 1},
        {"input redirected", {.input_is_console = false}, "*Break*", "", 1},
    };
    for (const auto& c : cases) {
        ConsoleFixture host{{press_character('x')}, c.setup};
        // The break is put in directly, which keeps the script's one key for the prompt.
        host.console.keyboard().key_event(ctrl_break());
        const int status = host.run([&] { host.console.clear_screen(); });
        EXPECT_EQ(status, console::exit_status::done) << c.name;
        EXPECT_EQ(host.row(1), c.on_screen) << c.name;
        EXPECT_EQ(host.streams.output, c.in_output) << c.name;
        EXPECT_EQ(host.events.steps_left(), c.steps_left) << c.name;
    }
}

}  // namespace
