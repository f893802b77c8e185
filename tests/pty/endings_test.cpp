// Where the shell's prompt starts after each way the program ends: column 1 of the row right
// below the program's last text, with nothing of the program's screen below it, in a window
// of 25 rows and in one of 24.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "program_run.h"
#include "pty_harness.h"
#include "support/emulated_command.h"
#include "support/poll_sleep.h"

namespace {

using terminal_test::next_reader_reads;
using terminal_test::ProgramRun;
using terminal_test::PtyHarness;
using terminal_test::VirtualTerminal;

constexpr std::string_view entry_prompt = " Adresse PIO-Karte im PC (Vorschlag 528):";
constexpr std::string_view return_prompt = "Hit any key to return to system";
constexpr std::string_view ctrl_f12 = "\x1b[24;5~";  // Ctrl+Break's stand-in
constexpr std::string_view ctrl_f10 = "\x1b[21;5~";  // Ctrl+PrtSc's stand-in: printer echo

// Ends the return prompt with a key once it shows on `row`.
void answer_return_prompt(ProgramRun& run, int row) {
    ASSERT_TRUE(run.shows(row, return_prompt)) << run.pty.output();
    run.pty.type("x");
}

// Wrong entries until the prompt stands on the entry area's last row, row 20.
void fill_the_entry_area(ProgramRun& run) {
    ASSERT_TRUE(run.shows(8, entry_prompt));
    for (int entry = 1; entry <= 12; ++entry) {
        run.pty.type(std::to_string(entry) + "\r");
    }
    ASSERT_TRUE(run.shows(19, std::string(entry_prompt) + "12"));
    ASSERT_TRUE(run.shows(20, entry_prompt));
}

struct EndingCase {
    const char* name;
    std::vector<std::string> options;
    std::function<void(ProgramRun&)> end;
    int exit_status;
    int last_text_row;  // of the screen
    std::string_view last_text;
};

TEST(Endings, ThePromptStartsRightBelowTheLastTextWithNothingBelowIt) {
    const std::vector<EndingCase> cases = {
        {"Escape, the closing screen",
         {},
         [](ProgramRun& run) {
             run.to_test_screen();
             run.pty.type("\x1b");
         },
         0,
         1,
         "Programm beendet"},
        {"Ctrl+Break in an entry, then a key",
         {},
         [](ProgramRun& run) {
             ASSERT_TRUE(run.shows(8, entry_prompt));
             run.pty.type("12");
             ASSERT_TRUE(run.shows(8, std::string(entry_prompt) + "12"));
             run.pty.type(ctrl_f12);
             answer_return_prompt(run, 9);
         },
         0,
         9,
         return_prompt},
        {"Ctrl+C in an entry, then a key",
         {},
         [](ProgramRun& run) {
             ASSERT_TRUE(run.shows(8, entry_prompt));
             run.pty.type("\x03");
             answer_return_prompt(run, 9);
         },
         0,
         9,
         return_prompt},
        {"Ctrl+Break after an entry of 255 characters, then a key",
         {},
         [](ProgramRun& run) {
             ASSERT_TRUE(run.shows(8, entry_prompt));
             run.pty.type(std::string(255, '7'));
             ASSERT_TRUE(run.shows(11, std::string(55, '7')));
             run.pty.type(ctrl_f12);
             answer_return_prompt(run, 12);
         },
         0,
         12,
         return_prompt},
        {"the fault stop",
         {"--sim-ack-after=0"},
         [](ProgramRun& run) {
             run.to_test_screen();
             run.pty.type("\r");
         },
         1,
         1,
         "Die Interfacekarte ist nicht in Ordnung"},
        {"the error report of a printer that fails, then a key",
         {"--printer=/dev/full"},
         [](ProgramRun& run) {
             ASSERT_TRUE(run.shows(8, entry_prompt));
             run.pty.type(std::string(ctrl_f10) + "\r");
             answer_return_prompt(run, 12);
         },
         255,
         12,
         return_prompt},
        {"Ctrl+Break at the grid, then a key: the key help goes",
         {},
         [](ProgramRun& run) {
             run.to_test_screen();
             run.pty.type(ctrl_f12);
             answer_return_prompt(run, 15);
         },
         0,
         15,
         return_prompt},
        {"SIGTERM in an entry",
         {},
         [](ProgramRun& run) {
             ASSERT_TRUE(run.shows(8, entry_prompt));
             run.pty.type("12");
             ASSERT_TRUE(run.shows(8, std::string(entry_prompt) + "12"));
             run.pty.send_signal(SIGTERM);
         },
         128 + SIGTERM,
         8,
         "(Vorschlag 528):12"},
        {"SIGTERM at the grid: the key help goes",
         {},
         [](ProgramRun& run) {
             run.to_test_screen();
             run.pty.send_signal(SIGTERM);
         },
         128 + SIGTERM,
         14,
         " 20  21  22"},
        // Texts on the standard output go on below the entry area, while the cursor stays
        // on its last row.
        {"Ctrl+Break with the entry area full, then a key",
         {},
         [](ProgramRun& run) {
             fill_the_entry_area(run);
             run.pty.type(ctrl_f12);
             answer_return_prompt(run, 21);
         },
         0,
         21,
         return_prompt},
        {"the error report with the entry area full, then a key",
         {"--printer=/dev/full"},
         [](ProgramRun& run) {
             fill_the_entry_area(run);
             run.pty.type(std::string(ctrl_f10) + "\r");
             answer_return_prompt(run, 23);
         },
         255,
         23,
         return_prompt},
    };
    for (const int rows : {25, 24}) {
        for (const EndingCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(rows) + " rows");
            PtyHarness::Options terminal;
            terminal.rows = rows;
            ProgramRun run(c.options, terminal);
            c.end(run);
            ASSERT_EQ(run.pty.wait_for_exit(), c.exit_status) << run.pty.output();
            // A window of 24 rows shows row 25 of the screen on its last row.
            const int last_row = rows == 24 && c.last_text_row == 25 ? 24 : c.last_text_row;
            const auto& screen = run.screen();
            EXPECT_NE(screen.row_text(last_row).find(c.last_text), std::string::npos)
                << screen.row_text(last_row);
            EXPECT_EQ(screen.cursor().row, last_row + 1);
            EXPECT_EQ(screen.cursor().column, 1);
            EXPECT_TRUE(screen.cursor().visible);
            for (int row = last_row + 1; row <= rows; ++row) {
                EXPECT_EQ(screen.row_text(row), "") << "row " << row;
            }
            EXPECT_TRUE(terminal_test::same_modes(run.pty.terminal_modes(), run.before));
        }
    }
}

// In the keyboard protocol the keys come up after the program has ended: over ssh the
// release of the key that ended it comes a round trip later. The program waits for what it
// saw go down to come up before it switches the protocol off, and nothing of it reaches
// the shell.
TEST(Endings, KeysReleasedAfterTheEndNeverReachTheShell) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::function<void(ProgramRun&)> end;  // until the program shows it has ended
        std::string_view late_events;          // typed once it waits for them
        int exit_status;
    };
    const auto escape_on_the_grid = [](ProgramRun& run) {
        run.to_test_screen();
        run.pty.type("\x1b[27u");
        ASSERT_TRUE(run.shows(1, "Programm beendet"));
    };
    const Case cases[] = {
        {"the Escape that ends the test", {}, escape_on_the_grid, "\x1b[27;1:3u", 0},
        {"the key that answers the return prompt",
         {},
         [](ProgramRun& run) {
             run.to_test_screen();
             run.pty.type("\x1b[57442;5u\x1b[57359;5u\x1b[57359;5:3u\x1b[57442;1:3u");
             ASSERT_TRUE(run.shows(15, return_prompt));
             run.pty.type("\x1b[120u");
         },
         "\x1b[120;1:3u",
         0},
        {"Enter held at the fault stop",
         {"--sim-ack-after=0"},
         [](ProgramRun& run) {
             run.to_test_screen();
             run.pty.type("\x1b[13u");
             ASSERT_TRUE(run.shows(1, "Die Interfacekarte ist nicht in Ordnung"));
         },
         "\x1b[13;1:2u\x1b[13;1:2u\x1b[13;1:3u",
         1},
        {"a release that never comes holds nothing up", {}, escape_on_the_grid, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyHarness::Options terminal;
        terminal.answer_keyboard_query = true;
        ProgramRun run(c.options, terminal);
        ASSERT_TRUE(run.pty.wait_until([&](const VirtualTerminal&) {
            return run.pty.output().find("\x1b[>31u") != std::string::npos;
        })) << "the keyboard enhancements";
        c.end(run);
        // It has taken every key and waits (for what is still held to come up): the late
        // events come now, as the link delivers them.
        const bool waiting = run.pty.wait_for_keys_taken();
        if (!c.late_events.empty()) {
            ASSERT_TRUE(waiting) << "the program ended before the keys came up";
        }
        run.pty.type(c.late_events);
        ASSERT_EQ(run.pty.wait_for_exit(), c.exit_status);
        EXPECT_EQ(next_reader_reads(run.pty), "");
        EXPECT_NE(run.pty.output().find("\x1b[<u"), std::string::npos) << "the enhancements popped";
    }
}

// The state of a process as /proc shows it (R, S, Z ...); '\0' once it is gone.
char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t after_name = line.rfind(')');
    return after_name != std::string::npos && after_name + 2 < line.size() ? line[after_name + 2]
                                                                           : '\0';
}

// SIGKILL leaves the terminal in the program's modes. A shell that does not set its own
// modes before it reads (sh, dash) then reads as the program did, and must find a key, not
// the end of its input: a read waits for a byte.
TEST(Endings, AfterKillMinusNineTheShellsReadWaitsForAKey) {
    std::vector<std::string> command =
        test_support::emulated_command({terminal_test::program_path(), "--simulate"});
    command.insert(command.begin(),
                   {"/bin/sh", "-c", R"("$@"; read line; echo "read: $line.")", "sh"});
    PtyHarness pty;
    pty.start(command);
    ASSERT_TRUE(pty.wait_for_text(8, entry_prompt)) << pty.output();
    std::ifstream children("/proc/" + std::to_string(pty.pid()) + "/task/" +
                           std::to_string(pty.pid()) + "/children");
    pid_t program = 0;
    ASSERT_TRUE(children >> program) << "the shell runs the program";
    // Killed once it has read the terminal's answers to what it asked at its start: left
    // unread, they would begin the shell's line.
    ASSERT_TRUE(pty.wait_until([&](const VirtualTerminal&) {
        pollfd unread{pty.terminal_side(), POLLIN, 0};
        return ::poll(&unread, 1, 0) == 0 && support::sleeps_in_poll(program);
    })) << pty.output();
    ASSERT_EQ(::kill(program, SIGKILL), 0);
    // Typed once the shell has taken the program's end and sleeps in its read: a read that
    // found the end of its input would have echoed its empty line already.
    ASSERT_TRUE(pty.wait_until([&](const VirtualTerminal&) {
        return pty.output().find("read: ") != std::string::npos ||
               (process_state(program) == '\0' && process_state(pty.pid()) == 'S');
    })) << pty.output();
    pty.type("abc\n");
    ASSERT_TRUE(pty.wait_until([&](const VirtualTerminal&) {
        return pty.output().find("read: ") != std::string::npos;
    })) << pty.output();
    EXPECT_NE(pty.output().find("read: abc."), std::string::npos) << pty.output();
    EXPECT_EQ(pty.wait_for_exit(), 0);
}

}  // namespace
