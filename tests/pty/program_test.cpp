// The whole program in a pseudo-terminal on the simulated card, as the operator sees it.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_harness.h"

namespace {

using terminal_test::PtyHarness;
using terminal_test::VirtualTerminal;

// These are the colour numbers that VirtualTerminal reports for a cell. A cell in the terminal's
// own default colour reads -1, not 0, so a check against black also demands that the program set
// the colour itself.
constexpr int black = 0;
constexpr int light_grey = 7;
constexpr int bright_white = 15;

// A trace file of its own for each test, removed afterwards.
class TraceFile {
  public:
    // The process id keeps test processes that run side by side apart, and the counter does the
    // same for several objects in one process: process 4711 gets weichentest-4711-0.trace, then
    // weichentest-4711-1.trace.
    TraceFile()
        : path_(std::filesystem::temp_directory_path() /
                ("weichentest-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) +
                 ".trace")) {
        // A file left by an earlier process with the same id would be taken for this run's trace.
        // A path that does not exist is no error here, and the file is not created: that is left
        // to the program.
        std::filesystem::remove(path_);
    }
    ~TraceFile() { std::filesystem::remove(path_); }
    std::string option() const { return "--trace=" + path_.string(); }
    // Reads the file afresh on each call. A file that is missing or cannot be opened gives "", the
    // same as an empty one. The tests call this after wait_for_exit, when the program can add no
    // more lines.
    std::string text() const {
        std::ifstream in(path_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

  private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// The order of the members matters: before is read from pty, so pty has to be constructed first,
// and trace must exist before the constructor body puts its path on the command line.
struct ProgramRun {
    PtyHarness pty;
    termios before;
    TraceFile trace;

    // The modes are saved before start(), while the program cannot yet have changed them; the
    // tests compare against them after the exit. The caller's options follow the two that every
    // run gets.
    explicit ProgramRun(std::vector<std::string> options) : before(pty.terminal_modes()) {
        std::vector<std::string> arguments = {terminal_test::program_path(), "--simulate",
                                              trace.option()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        pty.start(arguments);
    }
    // A reference to the live screen, not a snapshot. Checks through it look once at the present
    // state, whereas shows() waits for a row to get its text.
    const VirtualTerminal& screen() const { return pty.screen(); }
    bool shows(int row, std::string_view text) { return pty.wait_for_text(row, text); }
    // Enter on both prompts, then the test screen.
    void to_test_screen() {
        // Each key is typed only after its prompt has appeared. A failed ASSERT leaves this
        // function alone, not the test that called it, and the macro needs the void return type.
        ASSERT_TRUE(shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):")) << pty.output();
        pty.type("\r");
        ASSERT_TRUE(shows(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
        pty.type("\r");
        ASSERT_TRUE(shows(25, " Enter-Taste => Ausgangssignal, Escape beendet das Programm"));
        // The last row of the grid is waited for as well as the help line in row 25, so the
        // caller's next key meets a screen with both on it.
        ASSERT_TRUE(shows(14, " 20  21  22"));
    }
};

TEST(Program, StepsAnOutputAndEndsWithTheClosingScreen) {
    ProgramRun run({});
    ASSERT_TRUE(run.shows(1, " Testprogramm TRAVIKO Modellbahnsteuerung"));
    ASSERT_TRUE(run.shows(3, " Überprüfung einer Varevizoradi DI (für 16 Weichen)"));
    EXPECT_EQ(run.screen().row_text(4), " Bitte bestätigen Sie die Adresse der PIO-Karte im PC");
    EXPECT_EQ(run.screen().row_text(6), " Bei einer falschen Eingabe wird erneut gefragt.");
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):"));
    // Waiting for the entry: the cursor right after the prompt, shown.
    EXPECT_TRUE(run.screen().cursor().visible);
    EXPECT_EQ(run.screen().cursor().row, 8);
    // The prompt is 41 characters long, counting its leading space, so the entry begins in column
    // 42.
    EXPECT_EQ(run.screen().cursor().column, 42);

    run.pty.type("\r");
    // Enter on an empty entry takes the proposed value, hence 528 here and 128 on the next screen.
    ASSERT_TRUE(run.shows(5, " Die Adresse der PIO-Karte lautet dezimal 528"));
    EXPECT_EQ(run.screen().row_text(7), " Bitte bestätigen Sie die Adresse Ihrer Weichenkarte");
    ASSERT_TRUE(run.shows(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
    run.pty.type("\r");
    ASSERT_TRUE(run.shows(10, " Zustand der Ausgänge der Weichenkarte"));
    EXPECT_EQ(run.screen().row_text(4), " Die Adresse der PIO-Karte lautet dezimal 528");
    EXPECT_EQ(run.screen().row_text(5), " Adresse der Weichenkarte ist 128");
    ASSERT_TRUE(run.shows(12, "  1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16"));
    ASSERT_TRUE(run.shows(25, " Enter-Taste => Ausgangssignal, Escape beendet das Programm"));

    run.pty.type("\r");
    // A step changes the colours of an output's number but not its text, so waiting for a row's
    // text could not tell when it has happened.
    ASSERT_TRUE(run.pty.wait_until(
        [](const VirtualTerminal& screen) { return screen.cell(12, 2).background == light_grey; }));
    // Output n stands in columns 4n-2 and 4n-1, so output 1 is lit in columns 2 and 3.
    for (int column : {2, 3}) {
        EXPECT_EQ(run.screen().cell(12, column).foreground, black);
        EXPECT_EQ(run.screen().cell(12, column).background, light_grey);
    }
    // Columns 1 and 4 are the direct neighbours of the lit field, 6 and 34 begin outputs 2 and 9,
    // and 64 lies just behind output 16 in columns 62 and 63. None of them may take the highlight.
    for (int column : {1, 4, 6, 34, 64}) {
        EXPECT_EQ(run.screen().cell(12, column).foreground, bright_white) << column;
        EXPECT_EQ(run.screen().cell(12, column).background, black) << column;
    }
    EXPECT_FALSE(run.screen().cursor().visible);

    run.pty.type("\x1b");
    ASSERT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_EQ(run.screen().row_text(1), "Programm beendet");
    EXPECT_EQ(run.screen().cell(1, 1).foreground, bright_white);
    for (int row = 2; row <= 25; ++row) {
        EXPECT_EQ(run.screen().row_text(row), "") << row;
    }
    EXPECT_TRUE(run.screen().cursor().visible);
    EXPECT_EQ(run.screen().cursor().row, 1);
    // "Programm beendet" has 16 characters; the cursor stays right behind it, where the shell goes
    // on.
    EXPECT_EQ(run.screen().cursor().column, 17);
    EXPECT_FALSE(run.screen().alternate_screen());
    EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));

    // The whole trace is compared, so one extra or reordered access fails the test. The ports are
    // the confirmed 528 and the three after it, and the 128 written to 529 is the confirmed card
    // address. One step makes exactly these eight lines; Escape adds none.
    EXPECT_EQ(run.trace.text(),
              "out 531 136\n"
              "out 530 1\n"
              "out 530 8\n"
              "out 529 128\n"
              "out 528 1\n"
              "out 530 12\n"
              "in 530 28\n"
              "out 530 8\n");
}

// Around the 80 x 25 cells of the screen a larger window is black, as the PC's screen is,
// on every screen: the terminal (xterm by its type) erases in the colours in force.
TEST(Program, ALargerWindowIsBlackAroundTheScreenOnEveryScreen) {
    PtyHarness::Options options;
    options.rows = 30;
    options.columns = 100;
    PtyHarness pty(options);
    pty.start({terminal_test::program_path(), "--simulate"});
    const auto expect_black_around_the_screen = [&pty](const char* screen_name) {
        SCOPED_TRACE(screen_name);
        const VirtualTerminal& shown = pty.screen();
        int wrong = 0;
        for (int row = 1; row <= 30; ++row) {
            for (int column = 1; column <= 100; ++column) {
                // In a window of 100 x 30 this picks 1000 cells: 20 columns beside the screen in
                // rows 1 to 25, and five full rows below it. Each must hold a blank on an explicit
                // black.
                const bool beside = row > 25 || column > 80;
                if (beside && (shown.cell(row, column).background != black ||
                               shown.cell(row, column).glyph != U' ')) {
                    ++wrong;
                    ADD_FAILURE_AT(__FILE__, __LINE__) << "cell " << row << "," << column;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    };
    ASSERT_TRUE(pty.wait_for_text(8, " Adresse PIO-Karte im PC (Vorschlag 528):")) << pty.output();
    expect_black_around_the_screen("screen 1");
    pty.type("\r");
    ASSERT_TRUE(
        pty.wait_for_text(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
    expect_black_around_the_screen("screen 2");
    pty.type("\r");
    ASSERT_TRUE(pty.wait_for_text(14, " 20  21  22"));
    expect_black_around_the_screen("the grid");
    pty.type("\r");
    ASSERT_TRUE(pty.wait_until(
        [](const VirtualTerminal& screen) { return screen.cell(12, 2).background == light_grey; }));
    expect_black_around_the_screen("one step");
    pty.type("\x1b");
    ASSERT_EQ(pty.wait_for_exit(), 0);
    EXPECT_EQ(pty.screen().row_text(1), "Programm beendet");
    // Checked after the exit, so the black surround has to outlast the program just as the closing
    // text does.
    expect_black_around_the_screen("the closing screen");
}

TEST(Program, ACardThatNeverAnswersBringsTheFaultMessageTheBellAndStatusOne) {
    ProgramRun run({"--sim-ack-after=0"});
    run.to_test_screen();
    // Counted before the step, so that the check below is for exactly one bell from the fault,
    // whatever rang earlier.
    const int bells_before = run.screen().bells();
    run.pty.type("\r");
    // No further key is typed: the fault has to end the program by itself.
    ASSERT_EQ(run.pty.wait_for_exit(), 1);
    EXPECT_EQ(run.screen().row_text(1),
              "Die Interfacekarte ist nicht in Ordnung, kein Betrieb möglich!!!");
    for (int row = 2; row <= 25; ++row) {
        EXPECT_EQ(run.screen().row_text(row), "") << row;
    }
    EXPECT_EQ(run.screen().bells(), bells_before + 1);
    EXPECT_EQ(run.screen().cursor().row, 2);
    EXPECT_TRUE(run.screen().cursor().visible);
    EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));

    // 10001 looks at the acknowledge, then port C back to idle.
    const std::string trace = run.trace.text();
    std::size_t reads = 0;
    // Searching on from at + 1 finds each later read once. A good step has seven writes and one
    // read; here the same seven writes with 10001 reads make 10008 lines.
    for (std::size_t at = trace.find("in 530 "); at != std::string::npos;
         at = trace.find("in 530 ", at + 1)) {
        ++reads;
    }
    EXPECT_EQ(reads, 10001u);
    EXPECT_TRUE(trace.ends_with("out 530 8\n"));
}

TEST(Program, BreakStandInDuringAnEntryEndsAfterOneKey) {
    ProgramRun run({});
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):"));
    run.pty.type("12");
    // Waiting for the echo makes sure that both digits are in the entry before the break comes;
    // the break text must then follow them on the same row.
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):12"));
    run.pty.type("\x1b[24;5~");  // Ctrl+F12
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):12*Break*"));
    ASSERT_TRUE(run.shows(9, "Hit any key to return to system"));
    // The cursor waits after the prompt, not at the start of its row.
    EXPECT_TRUE(run.pty.wait_until([](const VirtualTerminal& screen) {
        // The prompt has 31 characters, which puts the cursor in column 32. It is waited for
        // because the text can arrive before the cursor is placed and shown.
        return screen.cursor().visible && screen.cursor().row == 9 && screen.cursor().column == 32;
    })) << run.screen().cursor().row
        << "," << run.screen().cursor().column;
    run.pty.type("x");
    ASSERT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_TRUE(run.screen().cursor().visible);
    EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));
    EXPECT_EQ(run.trace.text(), "") << "nothing reaches the card before the test screen";
}

TEST(Program, ABadOptionIsOneLineOnStandardErrorAndLeavesTheTerminalAlone) {
    PtyHarness pty;
    const termios before = pty.terminal_modes();
    pty.start({terminal_test::program_path(), "--sim-ack-after=x", "--simulate"});
    ASSERT_EQ(pty.wait_for_exit(), 2);
    // Standard output and standard error both go to the pseudo-terminal here, so this covers
    // everything the program wrote.
    EXPECT_EQ(pty.output().find('\x1b'), std::string::npos) << "no escape sequence was sent";
    EXPECT_NE(pty.output().find("--sim-ack-after needs a whole number"), std::string::npos);
    // What is wrong and what to do, on the same line.
    EXPECT_EQ(std::count(pty.output().begin(), pty.output().end(), '\n'), 1) << pty.output();
    EXPECT_NE(pty.output().find("weichentest --help"), std::string::npos) << pty.output();
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
}

TEST(Program, RunsWithoutAnyTerminalFromStandardInput) {
    TraceFile trace;
    // The four bytes are the whole session: Enter for each of the two addresses, Enter for one
    // step, Escape to end. The trace must equal that of the same session on a terminal.
    const auto result = terminal_test::run_without_terminal(
        {terminal_test::program_path(), "--simulate", trace.option()}, "\r\r\r\x1b");
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(trace.text(),
              "out 531 136\nout 530 1\nout 530 8\nout 529 128\nout 528 1\nout 530 12\n"
              "in 530 28\nout 530 8\n");
}

// A closed standard input is an empty one: the first entry finds the end of the input at
// once. It must not become whatever the program opens first.
TEST(Program, AClosedStandardInputIsAnEmptyInput) {
    PtyHarness::Options options;
    options.close_standard_input = true;
    PtyHarness pty(options);
    const termios before = pty.terminal_modes();
    pty.start({terminal_test::program_path(), "--simulate"});
    // Nothing is typed, so the program must end on its own, with a status that differs from the 0
    // to 3 of the other endings.
    EXPECT_EQ(pty.wait_for_exit(), 255);
    EXPECT_TRUE(pty.wait_for_text(9, "Input past end of file in line No line number in module"))
        << pty.output();
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
}

// Started as a shell job in the background, the program stops until the job is brought to
// the foreground, as full-screen programs do; then it runs as usual.
TEST(Program, InTheBackgroundItWaitsForTheForeground) {
    PtyHarness pty;
    const termios before = pty.terminal_modes();
    // The harness starts the driver, and the driver gets the program's command line after the word
    // that chooses the case.
    pty.start({terminal_test::driver_path("job_control_driver"), "fg",
               terminal_test::program_path(), "--simulate"});
    ASSERT_TRUE(pty.wait_for_text(8, " Adresse PIO-Karte im PC (Vorschlag 528):")) << pty.output();
    pty.type("\x1b[24;5~");  // Ctrl+F12: Ctrl+Break
    ASSERT_TRUE(pty.wait_for_text(9, "Hit any key to return to system"));
    pty.type("x");
    EXPECT_EQ(pty.wait_for_exit(), 0);
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
}

// An ending signal while it waits for the foreground ends it, the terminal untouched.
TEST(Program, AnEndingSignalEndsAJobThatWaitsForTheForeground) {
    PtyHarness pty;
    const termios before = pty.terminal_modes();
    pty.start({terminal_test::driver_path("job_control_driver"), "term",
               terminal_test::program_path(), "--simulate"});
    // The shell's way of reporting a death by signal: 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(pty.wait_for_exit(), 128 + SIGTERM);
    EXPECT_EQ(pty.output(), "") << "nothing was written to the terminal";
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
}

// --help and --version that cannot be written say so on stderr, as the standard tools do.
TEST(Program, HelpAndVersionThatCannotBeWrittenFail) {
    for (const char* option : {"--help", "--version"}) {
        // Every write to /dev/full fails for lack of space. Buffered text may meet that only when
        // it is flushed, so the program has to check the flush before it settles its exit status.
        // The output compared below is standard error alone.
        const auto run = terminal_test::run_without_terminal_into(
            {terminal_test::program_path(), option}, "/dev/full");
        EXPECT_EQ(run.exit_status, 1) << option;
        EXPECT_EQ(run.output,
                  "weichentest: cannot write to standard output: No space left on device\n")
            << option;
    }
}

TEST(Program, HelpAndVersion) {
    const auto help =
        terminal_test::run_without_terminal({terminal_test::program_path(), "--help"}, "");
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.output.find("Usage: weichentest"), std::string::npos);
    const auto version =
        terminal_test::run_without_terminal({terminal_test::program_path(), "--version"}, "");
    EXPECT_EQ(version.exit_status, 0);
    // Only the name and the space after it are fixed, so a new version number does not break the
    // test.
    EXPECT_TRUE(version.output.starts_with("weichentest "));
}

}  // namespace
