// The bus scan and the hands-free stepping of the real program: the scan as a plain
// command in a terminal and without one, Ctrl+C in the middle of it, and the test loop
// stepping by itself.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_harness.h"

namespace {

using terminal_test::PtyHarness;
using terminal_test::VirtualTerminal;

constexpr int light_grey = 7;

const std::string found_at_128 =
    "card address 128 answers: its first register reads 0\n"
    "1 of 64 card addresses answered at PIO base 528\n";
const std::string none_answered =
    "no card answered at PIO base 528: the PIO card is there, but the card bus has no power "
    "or no card is on it\n";

std::filesystem::path temporary(std::string_view what) {
    static int counter = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("weichentest-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + "." + std::string(what));
    std::filesystem::remove(path);
    return path;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// What a scan must never send: a write strobe on port C, or anything onto the data lines.
void expect_no_write_cycle(const std::string& trace) {
    EXPECT_EQ(trace.find("out 530 12\n"), std::string::npos);
    EXPECT_EQ(trace.find("out 528 "), std::string::npos);
}

TEST(BusScanProgram, InATerminalPlainLinesAndAProgressLineThatGoesAway) {
    const auto trace = temporary("trace");
    PtyHarness pty;
    const termios before = pty.terminal_modes();
    pty.start({terminal_test::program_path(), "--simulate", "--scan", "--trace=" + trace.string()});
    ASSERT_EQ(pty.wait_for_exit(), 0) << pty.output();
    EXPECT_EQ(pty.screen().row_text(1), "card address 128 answers: its first register reads 0");
    EXPECT_EQ(pty.screen().row_text(2), "1 of 64 card addresses answered at PIO base 528");
    for (int row = 3; row <= 25; ++row) {
        EXPECT_EQ(pty.screen().row_text(row), "") << row;
    }
    EXPECT_EQ(pty.screen().cursor().row, 3);
    EXPECT_EQ(pty.screen().cursor().column, 1);
    // The progress was there while it ran, as plain text; no escape sequence at all.
    EXPECT_NE(pty.output().find("\rreading card address 252 (64 of 64)"), std::string::npos);
    EXPECT_EQ(pty.output().find('\x1b'), std::string::npos) << pty.output();
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
    const std::string text = file_text(trace);
    EXPECT_TRUE(
        text.starts_with("out 531 136\nout 530 1\nout 530 8\nin 530 8\nout 531 152\nout 529 0\n"))
        << text.substr(0, 200);
    expect_no_write_cycle(text);
    std::filesystem::remove(trace);
}

TEST(BusScanProgram, WithoutATerminalOnlyTheResultAndTheExitStatus) {
    struct Case {
        std::vector<std::string> options;
        int exit_status;
        std::string output;
    };
    const Case cases[] = {
        {{}, 0, found_at_128},
        {{"--sim-ack-after=0"}, 1, none_answered},
        {{"--sim-pio-base=768"},
         1,
         "no PIO card at PIO base 528: port C reads 255, not the 8 it was given; the base is "
         "wrong or the card is not seated\n"},
        {{"--sim-pio-base=768", "--pio-base=768"},
         0,
         "card address 128 answers: its first register reads 0\n"
         "1 of 64 card addresses answered at PIO base 768\n"},
        {{"--pio-base=800"},
         2,
         "weichentest: --pio-base needs a whole number from 528 to 796, not '800'; "
         "'weichentest --help' lists the options\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {terminal_test::program_path(), "--simulate",
                                              "--scan"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto result = terminal_test::run_without_terminal(arguments, "");
        EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
        EXPECT_EQ(result.output, c.output);
    }
}

// Waits (bounded) until the pipe behind the read end `fd` holds as much as it can take.
bool pipe_fills(int fd) {
    const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int held = 0; std::chrono::steady_clock::now() < give_up; ::usleep(10'000)) {
        if (::ioctl(fd, FIONREAD, &held) == 0 && held > capacity - PIPE_BUF) {
            return true;
        }
    }
    return false;
}

// The scan keeps the terminal as the shell set it: Ctrl+C is the terminal's interrupt and
// ends it at once, by the signal, also while it stands in the middle of a bus cycle (here:
// a trace that nobody reads has filled its pipe).
TEST(BusScanProgram, CtrlCEndsItAtOnceWithTheTerminalAsItWas) {
    const auto fifo = temporary("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int trace = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(trace, 0);
    PtyHarness pty;
    const termios before = pty.terminal_modes();
    pty.start({terminal_test::program_path(), "--simulate", "--sim-ack-after=0", "--scan",
               "--trace=" + fifo.string()});
    ASSERT_TRUE(pty.wait_for_text(1, "reading card address 0 (1 of 64)")) << pty.output();
    // The status line comes before the cycle's polls reach the trace: on a busy machine the
    // pipe may not be full yet. Ctrl+C must find the program blocked on the full pipe.
    ASSERT_TRUE(pipe_fills(trace)) << "the trace never filled its pipe";
    pty.type("\x03");
    EXPECT_EQ(pty.wait_for_exit(), 128 + SIGINT) << pty.output();
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(trace, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(trace);
    std::filesystem::remove(fifo);
    EXPECT_TRUE(
        text.starts_with("out 531 136\nout 530 1\nout 530 8\nin 530 8\nout 531 152\nout 529 0\n"))
        << text.substr(0, 200);
    EXPECT_EQ(text.find("out 529 4\n"), std::string::npos) << "it stood at the first address";
    expect_no_write_cycle(text);
}

TEST(SteppingProgram, StepsWithoutAKeyUntilEscape) {
    const auto trace = temporary("trace");
    PtyHarness pty;
    pty.start({terminal_test::program_path(), "--simulate", "--step-every=0.5",
               "--trace=" + trace.string()});
    ASSERT_TRUE(pty.wait_for_text(8, " Adresse PIO-Karte im PC (Vorschlag 528):")) << pty.output();
    pty.type("\r");
    ASSERT_TRUE(
        pty.wait_for_text(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
    pty.type("\r");
    // The second output's label, columns 6-7 of row 12, without a key.
    ASSERT_TRUE(pty.wait_until(
        [](const VirtualTerminal& screen) { return screen.cell(12, 6).background == light_grey; }));
    EXPECT_NE(pty.screen().cell(12, 2).background, light_grey);
    pty.type("\x1b");
    ASSERT_EQ(pty.wait_for_exit(), 0);
    EXPECT_EQ(pty.screen().row_text(1), "Programm beendet");
    EXPECT_TRUE(
        file_text(trace).starts_with("out 531 136\nout 530 1\nout 530 8\n"
                                     "out 529 128\nout 528 1\nout 530 12\nin 530 28\n"
                                     "out 530 8\n"
                                     "out 529 128\nout 528 2\nout 530 12\nin 530 28\n"
                                     "out 530 8\n"));
    std::filesystem::remove(trace);
}

}  // namespace
