// The host terminal in a real process on a pseudo-terminal, as the operator's terminal
// sees it: the driver draws a small screen, waits for a key or a break, and ends.

#include "host/host_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "pty_harness.h"
#include "terminal_given_back.h"

namespace {

using terminal_test::PtyHarness;
using terminal_test::VirtualTerminal;

constexpr std::string_view first_row = "Grüße Üäöü inverse blinks";

struct DriverRun {
    PtyHarness pty;
    termios before;

    explicit DriverRun(PtyHarness::Options options = {})
        : pty(std::move(options)), before(pty.terminal_modes()) {
        pty.start({terminal_test::driver_path("presenter_driver")});
    }
    bool ready() { return pty.wait_for_text(4, "waiting for a key"); }

    // On a terminal that has the keyboard enhancements: the driver has pushed them.
    static PtyHarness::Options with_keyboard_enhancements() {
        PtyHarness::Options options;
        options.answer_keyboard_query = true;
        return options;
    }
    bool enhancements_pushed() {
        return pty.wait_until([&](const VirtualTerminal&) {
            return pty.output().find("\x1b[>31u") != std::string::npos;
        });
    }

    // The terminal as a person finds it after the program: the modes as before, autowrap
    // on again (a long line wraps), plain colours, the cursor shown.
    void expect_terminal_given_back() { terminal_test::expect_terminal_given_back(pty, before); }
};

TEST(HostTerminal, DrawsTheScreenAndPresentingItUnchangedCostsNothing) {
    DriverRun run;
    ASSERT_TRUE(run.ready()) << run.pty.output();
    const VirtualTerminal& screen = run.pty.screen();
    EXPECT_EQ(screen.row_text(1), first_row);
    EXPECT_EQ(screen.cell(1, 1).foreground, 11);  // yellow
    EXPECT_EQ(screen.cell(1, 1).background, 4);   // blue
    EXPECT_EQ(screen.cell(1, 12).foreground, 0);
    EXPECT_EQ(screen.cell(1, 12).background, 7);
    EXPECT_TRUE(screen.cell(1, 21).blink);
    EXPECT_EQ(screen.cell(1, 21).foreground, 15);
    EXPECT_EQ(screen.row_text(3), "unchanged present: 0 bytes");
    EXPECT_FALSE(screen.cursor().visible);
    EXPECT_NE(run.pty.output().find("\x1b[?2026h"), std::string::npos) << "synchronized updates";

    run.pty.type("\r");
    EXPECT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_EQ(screen.row_text(5), "key 13 0");
}

TEST(HostTerminal, AfterTheEndTheScreenStaysAndTheTerminalIsGivenBack) {
    DriverRun run;
    ASSERT_TRUE(run.ready());
    run.pty.type("x");
    ASSERT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_EQ(run.pty.screen().row_text(1), first_row);
    EXPECT_EQ(run.pty.screen().row_text(5), "key 120 0");
    EXPECT_EQ(run.pty.cursor_before_restore().row, 5);
    EXPECT_EQ(run.pty.cursor_before_restore().column, 10);
    // The restore moves on to the start of the next line: the shell's prompt goes there.
    EXPECT_EQ(run.pty.screen().cursor().row, 6);
    EXPECT_EQ(run.pty.screen().cursor().column, 1);
    run.expect_terminal_given_back();
}

// The operating system's own keys are off while the program runs: they arrive as keys.
TEST(HostTerminal, ControlKeysOfTheOperatingSystemAreOrdinaryKeys) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\x03", "key 3 0"},   // Ctrl+C, no SIGINT
        {"\x1a", "key 26 0"},  // Ctrl+Z, no SIGTSTP
        {"\x1c", "key 28 0"},  // Ctrl+\, no SIGQUIT
        {"\x13", "key 19 0"},  // Ctrl+S, no flow control
        {"\x1b", "key 27 0"},  // a lone ESC is the Escape key once no more bytes come
    };
    for (auto [typed, shown] : cases) {
        SCOPED_TRACE(shown);
        DriverRun run;
        ASSERT_TRUE(run.ready());
        run.pty.type(typed);
        EXPECT_EQ(run.pty.wait_for_exit(), 0);
        EXPECT_EQ(run.pty.screen().row_text(5), shown);
    }
}

TEST(HostTerminal, InterruptSignalIsABreak) {
    DriverRun run;
    ASSERT_TRUE(run.ready());
    run.pty.send_signal(SIGINT);
    EXPECT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_EQ(run.pty.screen().row_text(5), "break");
    run.expect_terminal_given_back();
}

TEST(HostTerminal, EndingSignalsGiveTheTerminalBack) {
    const std::pair<int, int> cases[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
    for (auto [signal, status] : cases) {
        SCOPED_TRACE(signal);
        DriverRun run;
        ASSERT_TRUE(run.ready());
        run.pty.send_signal(signal);
        EXPECT_EQ(run.pty.wait_for_exit(), status);
        EXPECT_EQ(run.pty.screen().row_text(1), first_row) << "the screen stays";
        run.expect_terminal_given_back();
    }
}

// A fault kills the program: the terminal is given back on the way, and the process still
// dies of the signal (a core dump, the shell's usual report).
TEST(HostTerminal, AFatalSignalGivesTheTerminalBackAndStillKills) {
    const std::pair<int, int> cases[] = {
        {SIGSEGV, 139}, {SIGABRT, 134}, {SIGBUS, 135}, {SIGUSR1, 138}};
    for (auto [signal, status] : cases) {
        SCOPED_TRACE(signal);
        DriverRun run(DriverRun::with_keyboard_enhancements());
        ASSERT_TRUE(run.ready());
        ASSERT_TRUE(run.enhancements_pushed());
        // The fault comes while the driver waits for a key, once it has read the terminal's
        // answers: not while it is still taking in what the terminal can do.
        ASSERT_TRUE(run.pty.wait_for_keys_taken());
        run.pty.send_signal(signal);
        EXPECT_EQ(run.pty.wait_for_exit(), status);
        EXPECT_EQ(run.pty.screen().row_text(1), first_row) << "the screen stays";
        EXPECT_NE(run.pty.output().rfind("\x1b[<u"), std::string::npos) << "enhancements popped";
        run.expect_terminal_given_back();
    }
}

// A stop from outside: the shell takes the terminal for itself meanwhile, sets its own
// modes and writes over the screen. Going on, the program has its terminal and its screen
// back, and the enhancements it pushed are popped exactly as often as they were pushed.
TEST(HostTerminal, StoppedFromOutsideAndGoingOn) {
    struct Case {
        int signal;
        bool given_back_while_stopped;  // SIGSTOP cannot be caught
    };
    const Case cases[] = {{SIGTSTP, true}, {SIGSTOP, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        DriverRun run(DriverRun::with_keyboard_enhancements());
        ASSERT_TRUE(run.ready());
        ASSERT_TRUE(run.enhancements_pushed());
        run.pty.send_signal(c.signal);
        ASSERT_TRUE(run.pty.wait_for_stop());
        if (c.given_back_while_stopped) {
            EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));
            EXPECT_TRUE(run.pty.screen().cursor().visible);
            EXPECT_NE(run.pty.output().rfind("\x1b[<u"), std::string::npos);
        }
        ASSERT_EQ(::tcsetattr(run.pty.terminal_side(), TCSANOW, &run.before), 0);
        run.pty.disturb("\x1b[2J\x1b[H[1]+  Stopped");

        run.pty.send_signal(SIGCONT);
        EXPECT_TRUE(run.pty.wait_for_text(1, first_row)) << "repainted";
        EXPECT_TRUE(run.pty.wait_for_text(4, "waiting for a key"));
        run.pty.type("\r");  // Enter, not the line feed of the shell's modes
        EXPECT_EQ(run.pty.wait_for_exit(), 0);
        EXPECT_EQ(run.pty.screen().row_text(5), "key 13 0");
        run.expect_terminal_given_back();
        const std::string& out = run.pty.output();
        EXPECT_EQ(terminal_test::occurrences(out, "\x1b[>31u"),
                  terminal_test::occurrences(out, "\x1b[<u"));
    }
}

TEST(HostTerminal, KeyboardEnhancementsWhenTheTerminalHasThem) {
    DriverRun run(DriverRun::with_keyboard_enhancements());
    ASSERT_TRUE(run.ready());
    ASSERT_TRUE(run.enhancements_pushed());
    run.pty.type("\x1b[13u");  // Enter, as the enhanced keyboard reports it
    EXPECT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_EQ(run.pty.screen().row_text(5), "key 13 0");
    const std::string& out = run.pty.output();
    EXPECT_LT(out.find("\x1b[>31u"), out.rfind("\x1b[<u")) << "pushed, then popped at the end";
}

TEST(HostTerminal, NoKeyboardEnhancementsWhenTheTerminalDoesNotAnswer) {
    DriverRun run;
    ASSERT_TRUE(run.ready());
    run.pty.type("\r");
    EXPECT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_NE(run.pty.output().find("\x1b[?u\x1b[c"), std::string::npos) << "asked";
    EXPECT_EQ(run.pty.output().find("\x1b[>31u"), std::string::npos);
    EXPECT_EQ(run.pty.output().find("\x1b[<u"), std::string::npos);
}

TEST(HostTerminal, SmallWindowShowsWhatIsNeededAndTheScreenComesBack) {
    DriverRun run;
    ASSERT_TRUE(run.ready());
    run.pty.resize(20, 70);
    EXPECT_TRUE(run.pty.wait_for_text(
        1, "weichentest needs a terminal of at least 80x24; this one is 70x20."));
    run.pty.resize(25, 80);
    EXPECT_TRUE(run.pty.wait_for_text(1, first_row));
    EXPECT_EQ(run.pty.screen().row_text(3), "unchanged present: 0 bytes");
    run.pty.type("\r");
    EXPECT_EQ(run.pty.wait_for_exit(), 0);
}

TEST(HostTerminal, WithoutATerminalTheClockRunsAndInputComesFromStandardInput) {
    const auto result = terminal_test::run_without_terminal(
        {terminal_test::driver_path("presenter_driver")}, "ab\x03");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "no terminal; paused for 2 ticks; input console: no; input: ab\x03\n");
}

}  // namespace
