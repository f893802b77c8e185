// The whole program in a pseudo-terminal on the simulated card, as the operator sees it.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program_run.h"
#include "pty_harness.h"
#include "support/plain_text.h"

namespace {

using terminal_test::next_reader_reads;
using terminal_test::ProgramRun;
using terminal_test::PtyHarness;
using terminal_test::TraceFile;
using terminal_test::VirtualTerminal;

// These are the colour numbers that VirtualTerminal reports for a cell. A cell in the terminal's
// own default colour reads -1, not 0, so a check against black also demands that the program set
// the colour itself.
constexpr int black = 0;
constexpr int light_grey = 7;
constexpr int bright_white = 15;

constexpr std::string_view set_up_and_reset = "out 531 136\nout 530 1\nout 530 8\n";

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
    EXPECT_EQ(run.screen().cursor().column, 42);

    run.pty.type("\r");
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
    ASSERT_TRUE(run.pty.wait_until(
        [](const VirtualTerminal& screen) { return screen.cell(12, 2).background == light_grey; }));
    for (int column : {2, 3}) {
        EXPECT_EQ(run.screen().cell(12, column).foreground, black);
        EXPECT_EQ(run.screen().cell(12, column).background, light_grey);
    }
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
    EXPECT_EQ(run.pty.cursor_before_restore().row, 1);
    EXPECT_EQ(run.pty.cursor_before_restore().column, 17);
    // The shell's prompt on a line of its own.
    EXPECT_EQ(run.screen().cursor().row, 2);
    EXPECT_EQ(run.screen().cursor().column, 1);
    EXPECT_FALSE(run.screen().alternate_screen());
    EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));
    run.expect_balanced_updates();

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

// How often the program has left the processor, by its own wait or not (it has one thread).
long context_switches(pid_t program) {
    std::ifstream status("/proc/" + std::to_string(program) + "/status");
    long switches = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.find("ctxt_switches:") != std::string::npos) {
            switches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return switches;
}

// The test loop with nothing to do sleeps in its wait, and nothing wakes it: no timer of its
// own, no second look at a key it has taken. Over the tenth of a second after the screen
// has stood still it leaves the processor at most once, for the step into its wait that it
// may still have been taking at the first look.
TEST(Program, AnIdleTestLoopWakesNobody) {
    ProgramRun run({});
    run.to_test_screen();
    for (int enter = 0; enter < 3; ++enter) {
        run.pty.type("\r");
        ASSERT_TRUE(run.pty.wait_until([&](const VirtualTerminal& screen) {
            return screen.cell(12, 2 + 4 * enter).background == light_grey;
        }));
        const long before = context_switches(run.pty.pid());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_LE(context_switches(run.pty.pid()) - before, 1) << "after Enter " << enter + 1;
    }
    run.pty.type("\x1b");
    ASSERT_EQ(run.pty.wait_for_exit(), 0);
}

// Around the 80 x 25 cells of the screen a larger window is black, as the PC's screen is,
// on every screen: where the terminal erases in the colours in force (xterm by its type),
// and where it erases in its own (screen by its type), painted with black blanks.
TEST(Program, ALargerWindowIsBlackAroundTheScreenOnEveryScreen) {
    for (const char* type : {"xterm-256color", "screen"}) {
        SCOPED_TRACE(type);
        PtyHarness::Options options;
        options.rows = 30;
        options.columns = 100;
        options.environment["TERM"] = type;
        PtyHarness pty(options);
        pty.start({terminal_test::program_path(), "--simulate"});
        // The cells beside the screen that are no black blank, as "row,column".
        const auto not_black_around = [](const VirtualTerminal& shown) {
            std::vector<std::string> wrong;
            for (int row = 1; row <= 30; ++row) {
                for (int column = 1; column <= 100; ++column) {
                    const bool beside = row > 25 || column > 80;
                    if (beside && (shown.cell(row, column).background != black ||
                                   shown.cell(row, column).glyph != U' ')) {
                        wrong.push_back(std::to_string(row) + "," + std::to_string(column));
                    }
                }
            }
            return wrong;
        };
        const auto expect_black_around = [&](const VirtualTerminal& shown,
                                             const char* screen_name) {
            SCOPED_TRACE(screen_name);
            const std::vector<std::string> wrong = not_black_around(shown);
            for (const std::string& cell : wrong) {
                ADD_FAILURE_AT(__FILE__, __LINE__) << "cell " << cell;
            }
            EXPECT_EQ(wrong.size(), 0u);
        };
        // What stands beside the screen may come after the screen's text: the frame is
        // taken in to its end first (it is black then, or the wait ends at its deadline).
        const auto expect_black_around_the_screen = [&](const char* screen_name) {
            pty.wait_until(
                [&](const VirtualTerminal& shown) { return not_black_around(shown).empty(); });
            expect_black_around(pty.screen(), screen_name);
        };
        ASSERT_TRUE(pty.wait_for_text(8, " Adresse PIO-Karte im PC (Vorschlag 528):"))
            << pty.output();
        // The cursor comes last in the frame, after what stands beside the screen.
        ASSERT_TRUE(
            pty.wait_until([](const VirtualTerminal& screen) { return screen.cursor().visible; }));
        expect_black_around_the_screen("screen 1");
        pty.type("\r");
        ASSERT_TRUE(
            pty.wait_for_text(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
        expect_black_around_the_screen("screen 2");
        pty.type("\r");
        ASSERT_TRUE(pty.wait_for_text(14, " 20  21  22"));
        expect_black_around_the_screen("the grid");
        pty.type("\r");
        ASSERT_TRUE(pty.wait_until([](const VirtualTerminal& screen) {
            return screen.cell(12, 2).background == light_grey;
        }));
        expect_black_around_the_screen("one step");
        pty.type("\x1b");
        ASSERT_EQ(pty.wait_for_exit(), 0);
        EXPECT_EQ(pty.screen().row_text(1), "Programm beendet");
        // Below its text the window is the shell's once the program has given it back.
        expect_black_around(*pty.screen_before_restore(), "the closing screen");
    }
}

TEST(Program, ACardThatNeverAnswersBringsTheFaultMessageTheBellAndStatusOne) {
    ProgramRun run({"--sim-ack-after=0"});
    run.to_test_screen();
    const int bells_before = run.screen().bells();
    run.pty.type("\r");
    ASSERT_EQ(run.pty.wait_for_exit(), 1);
    EXPECT_EQ(run.screen().row_text(1),
              "Die Interfacekarte ist nicht in Ordnung, kein Betrieb möglich!!!");
    for (int row = 2; row <= 25; ++row) {
        EXPECT_EQ(run.screen().row_text(row), "") << row;
    }
    EXPECT_EQ(run.screen().bells(), bells_before + 1);
    EXPECT_EQ(run.pty.cursor_before_restore().row, 2);
    EXPECT_EQ(run.pty.cursor_before_restore().column, 1);
    EXPECT_EQ(run.screen().cursor().row, 2) << "the shell's prompt right below the message";
    EXPECT_EQ(run.screen().cursor().column, 1);
    EXPECT_TRUE(run.screen().cursor().visible);
    EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));

    // 10001 looks at the acknowledge, then port C back to idle.
    const std::string trace = run.trace.text();
    std::size_t reads = 0;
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

// Screens 1 to 3, 33 steps and Escape in a window of 80x24 (xterm's default, tmux with its
// status line in 80x25): every text where the operator expects it, the key help on the
// window's last row.
TEST(Program, AWholeSessionInAWindowOf24Rows) {
    PtyHarness::Options terminal;
    terminal.rows = 24;
    ProgramRun run({}, terminal);
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):")) << run.pty.output();
    const std::vector<std::pair<int, std::string_view>> screen_1 = {
        {1, " Testprogramm TRAVIKO Modellbahnsteuerung"},
        {2, ""},
        {3, " Überprüfung einer Varevizoradi DI (für 16 Weichen)"},
        {4, " Bitte bestätigen Sie die Adresse der PIO-Karte im PC"},
        {5, " oder geben sie die richtige Adresse dezimal ein"},
        {6, " Bei einer falschen Eingabe wird erneut gefragt."},
        {24, ""}};
    for (const auto& [row, text] : screen_1) {
        EXPECT_EQ(run.screen().row_text(row), text) << row;
    }
    EXPECT_TRUE(run.screen().cursor().visible);
    EXPECT_EQ(run.screen().cursor().row, 8);
    EXPECT_EQ(run.screen().cursor().column, 42);

    // Wrong entries scroll inside rows 8-20 and ask again; rows 21-24 stay empty.
    for (int entry = 1; entry <= 15; ++entry) {
        run.pty.type(std::to_string(entry) + "\r");
    }
    ASSERT_TRUE(run.shows(20, " Adresse PIO-Karte im PC (Vorschlag 528):"));
    ASSERT_TRUE(run.shows(19, " Adresse PIO-Karte im PC (Vorschlag 528):15"));
    EXPECT_EQ(run.screen().row_text(7), "");
    for (int row = 21; row <= 24; ++row) {
        EXPECT_EQ(run.screen().row_text(row), "") << row;
    }
    EXPECT_EQ(run.screen().cursor().row, 20);
    run.pty.type("\r");
    ASSERT_TRUE(run.shows(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
    const std::vector<std::pair<int, std::string_view>> screen_2 = {
        {1, " Testprogramm TRAVIKO Modellbahnsteuerung"},
        {3, " Überprüfung einer Varevizoradi DI (für 16 Weichen)"},
        {5, " Die Adresse der PIO-Karte lautet dezimal 528"},
        {7, " Bitte bestätigen Sie die Adresse Ihrer Weichenkarte"},
        {8, " oder geben sie die richtige Adresse dezimal ein"},
        {9, " Bei einer falschen Eingabe wird erneut gefragt."},
        {10, ""},
        {24, ""}};
    for (const auto& [row, text] : screen_2) {
        EXPECT_EQ(run.screen().row_text(row), text) << row;
    }

    run.pty.type("\r");
    ASSERT_TRUE(run.shows(24, " Enter-Taste => Ausgangssignal, Escape beendet das Programm"));
    ASSERT_TRUE(run.shows(14, " 20  21  22  23  24  25  26  27  28  29  30  31  32  33  34  35"));
    const std::vector<std::pair<int, std::string_view>> screen_3 = {
        {1, " Testprogramm TRAVIKO Modellbahnsteuerung"},
        {3, " Überprüfung einer Varevizoradi DI (für 16 Weichen)"},
        {4, " Die Adresse der PIO-Karte lautet dezimal 528"},
        {5, " Adresse der Weichenkarte ist 128"},
        {10, " Zustand der Ausgänge der Weichenkarte"},
        {12, "  1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16"},
        {23, ""}};
    for (const auto& [row, text] : screen_3) {
        EXPECT_EQ(run.screen().row_text(row), text) << row;
    }
    for (int step = 1; step <= 33; ++step) {
        run.pty.type("\r");
        const int output = (step - 1) % 32;
        const int row = output < 16 ? 12 : 14;
        const int column = 4 * (output % 16) + 2;
        ASSERT_TRUE(run.pty.wait_until([&](const VirtualTerminal& screen) {
            return screen.cell(row, column).background == light_grey &&
                   screen.cell(row, column + 1).background == light_grey;
        })) << "step "
            << step;
        // Only the output switched last is inverse.
        const int before = step == 1 ? -1 : (step - 2) % 32;
        if (before >= 0) {
            EXPECT_EQ(run.screen().cell(before < 16 ? 12 : 14, 4 * (before % 16) + 2).background,
                      black)
                << "step " << step;
        }
        EXPECT_FALSE(run.screen().cursor().visible);
        EXPECT_EQ(run.screen().row_text(24),
                  " Enter-Taste => Ausgangssignal, Escape beendet das Programm");
    }

    run.pty.type("\x1b");
    ASSERT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_EQ(run.screen().row_text(1), "Programm beendet");
    for (int row = 3; row <= 24; ++row) {
        EXPECT_EQ(run.screen().row_text(row), "") << row;
    }
    EXPECT_EQ(run.pty.cursor_before_restore().row, 1);
    EXPECT_EQ(run.pty.cursor_before_restore().column, 17);
    EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));
    run.expect_balanced_updates();
    const std::string trace = run.trace.text();
    EXPECT_EQ(terminal_test::occurrences(trace, "out 530 12\n"), 33u) << "33 write cycles";
}

// "*Break*" and the prompt after it stand where the operator expects them, also in a
// window of 24 rows.
TEST(Program, TheBreakInTheTestLoopInEitherWindow) {
    for (const int rows : {25, 24}) {
        SCOPED_TRACE(rows);
        PtyHarness::Options terminal;
        terminal.rows = rows;
        ProgramRun run({}, terminal);
        run.to_test_screen();
        run.pty.type("\x1b[24;5~");  // Ctrl+F12
        ASSERT_TRUE(run.shows(15, "Hit any key to return to system"));
        EXPECT_EQ(run.screen().row_text(14),
                  " 20  21  22  23  24  25  26  27  28  29  30  31  32  33  34 *Break*");
        EXPECT_EQ(run.screen().row_text(rows),
                  " Enter-Taste => Ausgangssignal, Escape beendet das Programm");
        run.pty.type("x");
        ASSERT_EQ(run.pty.wait_for_exit(), 0);
        EXPECT_EQ(run.trace.text(), set_up_and_reset);
    }
}

// While the window is too small to show the screen, nothing happens that the operator
// cannot see: a key waits, and Ctrl+C, Ctrl+Break and SIGINT end the program at once.
TEST(Program, InAWindowTooSmallNoKeyActsAndABreakEndsAtOnce) {
    struct Ending {
        std::string_view what;
        std::string_view keys;
        int signal;
    };
    const Ending endings[] = {{"Ctrl+C", "\x03", 0},
                              {"Ctrl+F12, the stand-in of Ctrl+Break", "\x1b[24;5~", 0},
                              {"Ctrl+Scroll Lock", "\x1b[57359;5u", 0},
                              {"SIGINT", "", SIGINT}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        ProgramRun run({});
        run.to_test_screen();
        run.pty.resize(20, 80);
        ASSERT_TRUE(run.shows(1,
                              "weichentest needs a terminal of at least 80x24; this one is "
                              "80x20. Ctrl+C ends"));
        EXPECT_EQ(run.screen().row_text(2), "the program.");
        run.pty.type("\r");
        run.pty.type(ending.keys);
        if (ending.signal != 0) {
            run.pty.send_signal(ending.signal);
        }
        ASSERT_EQ(run.pty.wait_for_exit(), 0);
        EXPECT_TRUE(run.screen().cursor().visible);
        EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));
        run.expect_balanced_updates();
        EXPECT_EQ(run.trace.text(), set_up_and_reset) << "no write cycle";
    }
}

// A key typed while the window shows the notice is discarded with a beep: it never acts
// later, unseen. Ctrl+PrtSc keeps its effect there: the printer echo goes on.
TEST(Program, KeysTypedWhileTheWindowIsTooSmallAreDiscardedWithABeepEach) {
    const TraceFile printer;  // a file of its own, as the printer
    ProgramRun run({"--printer=" + printer.path()});
    run.to_test_screen();
    run.pty.resize(20, 80);
    ASSERT_TRUE(run.shows(1, "weichentest needs a terminal of at least 80x24;"));
    const int bells_before = run.screen().bells();
    run.pty.type("\r\r");
    ASSERT_TRUE(run.pty.wait_until(
        [&](const VirtualTerminal& screen) { return screen.bells() == bells_before + 2; }));
    run.pty.type("\x1b[21;5~");  // Ctrl+F10: Ctrl+PrtSc, no beep
    run.pty.resize(24, 80);
    ASSERT_TRUE(run.shows(24, " Enter-Taste => Ausgangssignal, Escape beendet das Programm"));
    EXPECT_EQ(terminal_test::occurrences(run.trace.text(), "out 530 12\n"), 0u);
    run.pty.type("\r");
    ASSERT_TRUE(run.pty.wait_until(
        [](const VirtualTerminal& screen) { return screen.cell(12, 2).background == light_grey; }));
    run.pty.type("\x1b");
    ASSERT_EQ(run.pty.wait_for_exit(), 0);
    EXPECT_EQ(run.screen().bells(), bells_before + 2);
    EXPECT_EQ(terminal_test::occurrences(run.trace.text(), "out 530 12\n"), 1u);
    EXPECT_NE(printer.text().find(" 1   2   3"), std::string::npos)
        << "the grid went to the printer too";
}

// "700" and Enter typed the moment the program starts (as over a slow link): the line
// discipline still made a line feed of the Enter.
TEST(Program, KeysTypedBeforeItTookTheTerminalCountAsTyped) {
    ProgramRun run({}, {}, "700\r");
    ASSERT_TRUE(run.shows(5, " Die Adresse der PIO-Karte lautet dezimal 700")) << run.pty.output();
    run.pty.type("\x03");  // a break in the entry
    ASSERT_TRUE(run.shows(12, "Hit any key to return to system"));
    run.pty.type("x");
    ASSERT_EQ(run.pty.wait_for_exit(), 0);
}

// The program ends at once (its input is empty), before the terminal has answered its
// start-up query: the answer is awaited and swallowed, and never reaches the shell.
TEST(Program, AnAnswerThatComesAfterTheEndNeverReachesTheShell) {
    PtyHarness::Options terminal;
    terminal.answer_queries = false;
    terminal.close_standard_input = true;
    PtyHarness pty(terminal);
    pty.start({terminal_test::program_path(), "--simulate"});
    ASSERT_TRUE(pty.wait_until([&](const VirtualTerminal&) {
        return pty.output().find("\x1b[?7h") != std::string::npos;  // the restore
    })) << pty.output();
    pty.type("\x1b[?62;22c");
    ASSERT_TRUE(pty.wait_for_exit());
    EXPECT_EQ(next_reader_reads(pty), "");
    pty.type("ls");
    EXPECT_EQ(next_reader_reads(pty), "ls") << "what is typed after the end is the shell's";
}

// The answer comes in two parts, with a gap longer than a key sequence is ever left
// unfinished: it is still an answer, not keys typed into the entry.
TEST(Program, AnAnswerSplitOverAGapIsTakenWhole) {
    PtyHarness::Options terminal;
    terminal.answer_queries = false;
    ProgramRun run({}, terminal);
    ASSERT_TRUE(run.pty.wait_until([&](const VirtualTerminal&) {
        return run.pty.output().find("\x1b[c") != std::string::npos;  // the query
    }));
    run.pty.type("\x1b[?62");
    // The first part read and held, the gap (the time itself is what matters here).
    ASSERT_TRUE(run.pty.wait_for_keys_taken());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    run.pty.type(";22c");
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):"));
    run.pty.type("\r");
    ASSERT_TRUE(run.shows(5, " Die Adresse der PIO-Karte lautet dezimal 528"));
    EXPECT_EQ(run.screen().bells(), 0);
}

// Alt held, the code's digits on the numeric keypad, Alt let go, as a terminal with the
// keyboard enhancements reports them.
std::string alt_keypad_code(std::string_view digits) {
    std::string keys = "\x1b[57443;3u";
    for (const char digit : digits) {
        const std::string key = std::to_string(57399 + (digit - '0'));
        keys += "\x1b[" + key + ";3u\x1b[" + key + ";3:3u";
    }
    return keys + "\x1b[57443;1:3u";
}

TEST(Program, AltWithTheKeypadTypesInTheEntryOrActsLikeTheKeyOfThatCode) {
    ProgramRun run({});
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):"));
    run.pty.type(alt_keypad_code("65"));
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):A"));
    run.pty.type(alt_keypad_code("8"));  // Backspace
    ASSERT_TRUE(run.shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):"));
    run.pty.type("7" + alt_keypad_code("0") + "00" + alt_keypad_code("269"));  // 269: Enter
    ASSERT_TRUE(run.shows(5, " Die Adresse der PIO-Karte lautet dezimal 700"));
    ASSERT_TRUE(run.shows(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
    run.pty.type(alt_keypad_code("3"));  // Ctrl+C's code: the break of an entry
    ASSERT_TRUE(run.shows(12, "Hit any key to return to system"));
    run.pty.type("x");
    ASSERT_EQ(run.pty.wait_for_exit(), 0);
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

// A name given on the command line reaches the terminal in a start-up error as plain text:
// a name made to clear the screen and set the window's title does neither.
TEST(Program, OutsideNamesInStartUpErrorsReachTheTerminalEscaped) {
    const std::string hostile =
        "/nonexistent/\x1b]0;T\x07\x1b[2J\xc2\x9b"
        "1m\xff";
    const std::string shown = "/nonexistent/\\x1B]0;T\\x07\\x1B[2J\\u009B1m\\xFF";
    const std::vector<std::vector<std::string>> cases = {
        {"--simulate", "--trace=" + hostile},
        {"--simulate", "--scan", "--trace=" + hostile},
        {"--io=comedi", "--comedi-device=" + hostile},
        {"--io=gpio", "--gpio-chip=" + hostile,
         "--gpio-lines=4,5,6,7,8,9,10,11,12,13,16,17,18,19,20,21,22,23,24,25,26"},
        {"--io=" + hostile},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.back());
        PtyHarness pty;
        const termios before = pty.terminal_modes();
        std::vector<std::string> arguments = {terminal_test::program_path()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        pty.start(arguments);
        ASSERT_EQ(pty.wait_for_exit(), 2);
        std::string line = pty.output();
        ASSERT_TRUE(line.ends_with("\r\n")) << line;
        line.resize(line.size() - 2);
        EXPECT_TRUE(support::plain_text(line)) << line;
        EXPECT_NE(line.find(shown), std::string::npos) << line;
        EXPECT_EQ(pty.screen().row_text(1).substr(0, 12), "weichentest:") << "not cleared";
        EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
    }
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

// An output that is all a run is for (the help, the version, the scan's result) and that
// the standard output does not take ends with the status of a lost output and one line on
// stderr naming it. A scan that found no card keeps its own status, which says more.
TEST(Program, OutputsThatCannotBeWrittenAreReportedLost) {
    struct Case {
        std::vector<std::string> options;
        int exit_status;
        std::string error;
    };
    const Case cases[] = {
        {{"--help"},
         3,
         "weichentest: the help on standard output is incomplete: No space left on device\n"},
        {{"--version"},
         3,
         "weichentest: the version on standard output is incomplete: No space left on device\n"},
        {{"--scan", "--simulate"},
         3,
         "weichentest: the scan's result on standard output is incomplete: No space left on "
         "device; 0 of 2 lines reached it\n"},
        {{"--scan", "--simulate", "--sim-ack-after=0"},
         1,
         "weichentest: the scan's result on standard output is incomplete: No space left on "
         "device; 0 of 1 lines reached it\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {terminal_test::program_path()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = terminal_test::run_without_terminal_into(arguments, "/dev/full");
        EXPECT_EQ(run.exit_status, c.exit_status) << c.options.back();
        EXPECT_EQ(run.output, c.error) << c.options.back();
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
    EXPECT_TRUE(version.output.starts_with("weichentest "));
    EXPECT_NE(version.output.find("\nCopyright (C) "), std::string::npos) << version.output;
    // The short forms the program takes give the same.
    const auto letter =
        terminal_test::run_without_terminal({terminal_test::program_path(), "-h"}, "");
    EXPECT_EQ(letter.output, help.output);
    const auto shortened =
        terminal_test::run_without_terminal({terminal_test::program_path(), "--vers"}, "");
    EXPECT_EQ(shortened.output, version.output);
}

}  // namespace
