#pragma once

// The whole program in a pseudo-terminal on the simulated card, with a trace of its own.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pty_harness.h"

namespace terminal_test {

// A trace file of its own for each test, removed afterwards.
class TraceFile {
  public:
    TraceFile()
        : path_(std::filesystem::temp_directory_path() /
                ("weichentest-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) +
                 ".trace")) {
        std::filesystem::remove(path_);
    }
    ~TraceFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }
    std::string option() const { return "--trace=" + path(); }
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

struct ProgramRun {
    PtyHarness pty;
    termios before;
    TraceFile trace;

    // `typed_ahead`: keys typed before the program starts, while the terminal is as the
    // shell leaves it.
    explicit ProgramRun(std::vector<std::string> options, PtyHarness::Options terminal = {},
                        std::string_view typed_ahead = {})
        : pty(std::move(terminal)), before(pty.terminal_modes()) {
        pty.type(typed_ahead);
        std::vector<std::string> arguments = {terminal_test::program_path(), "--simulate",
                                              trace.option()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        pty.start(arguments);
    }
    const VirtualTerminal& screen() const { return pty.screen(); }
    bool shows(int row, std::string_view text) { return pty.wait_for_text(row, text); }
    // The window's row of the key help: its last, also in a window of 24 rows.
    int key_help_row() const { return std::min(pty.screen().rows(), 25); }
    // Enter on both prompts, then the test screen.
    void to_test_screen() {
        ASSERT_TRUE(shows(8, " Adresse PIO-Karte im PC (Vorschlag 528):")) << pty.output();
        pty.type("\r");
        ASSERT_TRUE(shows(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
        pty.type("\r");
        ASSERT_TRUE(
            shows(key_help_row(), " Enter-Taste => Ausgangssignal, Escape beendet das Programm"));
        ASSERT_TRUE(shows(14, " 20  21  22"));
    }
    // Every synchronized update that was begun was ended, and no other.
    void expect_balanced_updates() const {
        EXPECT_EQ(terminal_test::occurrences(pty.output(), "\x1b[?2026h"),
                  terminal_test::occurrences(pty.output(), "\x1b[?2026l"));
    }
};

// The terminal reads from the other side of the pseudo-terminal what a program started
// after this one would read.
inline std::string next_reader_reads(PtyHarness& pty) {
    termios modes = pty.terminal_modes();
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    EXPECT_EQ(::tcsetattr(pty.terminal_side(), TCSANOW, &modes), 0);
    std::string read;
    char buffer[256];
    for (ssize_t n; (n = ::read(pty.terminal_side(), buffer, sizeof buffer)) > 0;) {
        read.append(buffer, static_cast<std::size_t>(n));
    }
    return read;
}

}  // namespace terminal_test
