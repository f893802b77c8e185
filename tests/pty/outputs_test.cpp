// The printer echo and the trace as the operator meets them: a target that takes nothing
// neither freezes the program nor lets it end silently, and nothing is made under /dev.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pty_harness.h"
#include "support/never_made.h"

namespace {

using terminal_test::PtyHarness;
using terminal_test::VirtualTerminal;

class Fifo {
  public:
    explicit Fifo(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("weichentest-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove(path_);
        EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    }
    ~Fifo() { std::filesystem::remove(path_); }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// A reader that opens the FIFO and reads nothing, with the pipe full: the printer behind it
// takes no byte.
class StalledReader {
  public:
    explicit StalledReader(const Fifo& fifo)
        : reader_(::open(fifo.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          filler_(::open(fifo.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) {
        const std::string block(4096, 'x');
        while (::write(filler_, block.data(), block.size()) > 0) {
        }
        while (::write(filler_, "x", 1) > 0) {
        }
    }
    ~StalledReader() {
        ::close(filler_);
        ::close(reader_);
    }
    StalledReader(const StalledReader&) = delete;
    StalledReader& operator=(const StalledReader&) = delete;

  private:
    int reader_;
    int filler_;
};

const std::string prompt = " Adresse PIO-Karte im PC (Vorschlag 528):";

// Ctrl+Break works while the program waits for a printer that is not ready, and ends it
// with the break ending as anywhere else. The echo goes on with Ctrl+F10 (Ctrl+PrtSc);
// Enter on the entry then sends its line end to the printer, which takes nothing.
TEST(Outputs, CtrlBreakEndsTheWaitForAPrinterThatIsNotReady) {
    const support::NeverMade missing_device("/dev/weichentest-lp-" + std::to_string(::getpid()));
    Fifo fifo("printer");
    const StalledReader stalled(fifo);
    for (const std::string& printer : {missing_device.string(), fifo.path()}) {
        // The cursor is hidden while the editor handles a key as well as in the wait, so a
        // Ctrl+Break can still come before the entry has taken its Enter: then "*Break*"
        // stands after the prompt and the run says nothing of the wait. Such a run is
        // made again; one run must reach the wait.
        bool reached_the_wait = false;
        for (int run = 0; run < 5 && !reached_the_wait; ++run) {
            PtyHarness pty;
            pty.start({terminal_test::program_path(), "--simulate", "--printer=" + printer});
            ASSERT_TRUE(pty.wait_for_text(8, prompt)) << pty.output();
            ASSERT_TRUE(pty.wait_until([](const VirtualTerminal& screen) {
                return screen.cursor().visible;
            })) << printer;
            pty.type("\x1b[21;5~");  // Ctrl+F10
            pty.type("\r");
            // Past the entry, the editor's cursor gone, and still on screen 1: in the wait.
            ASSERT_TRUE(pty.wait_until([](const VirtualTerminal& screen) {
                return !screen.cursor().visible;
            })) << printer;
            EXPECT_EQ(pty.screen().row_text(8), prompt) << printer;
            pty.type("\x1b[24;5~");  // Ctrl+F12: Ctrl+Break
            ASSERT_TRUE(pty.wait_until([](const VirtualTerminal& screen) {
                return screen.row_text(9) == "*Break*" || screen.row_text(8) == prompt + "*Break*";
            })) << printer
                << pty.output();
            reached_the_wait = pty.screen().row_text(9) == "*Break*";
            const int return_row = reached_the_wait ? 10 : 9;
            ASSERT_TRUE(pty.wait_for_text(return_row, "Hit any key to return to system"))
                << printer;
            pty.type("x");
            EXPECT_EQ(pty.wait_for_exit(), 0) << printer;
        }
        EXPECT_TRUE(reached_the_wait) << printer;
    }
    EXPECT_FALSE(missing_device.exists());
}

// A trace FIFO whose reader has stopped holds the program's last lines at its end. The
// terminal goes back to the shell first and one line says what the program waits for; then
// the reader going on ends it cleanly, or Ctrl+C gives the lines up, reported as lost.
TEST(Outputs, AStalledTraceReaderIsWaitedForWithTheTerminalGivenBack) {
    struct Case {
        const char* name;
        bool reader_goes_on;
        int exit_status;
    };
    const std::vector<Case> cases = {{"the reader goes on", true, 0}, {"Ctrl+C", false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fifo fifo("stalled-trace");
        const int reader = ::open(fifo.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        PtyHarness pty;
        const termios before = pty.terminal_modes();
        pty.start({terminal_test::program_path(), "--simulate", "--trace=" + fifo.path()});
        ASSERT_TRUE(pty.wait_for_text(8, prompt)) << pty.output();
        pty.type("\r");
        ASSERT_TRUE(
            pty.wait_for_text(11, " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):"));
        pty.type("\r");
        ASSERT_TRUE(
            pty.wait_for_text(25, " Enter-Taste => Ausgangssignal, Escape beendet das Programm"));
        // The reader stops reading: the pipe is filled to its last byte.
        const int filler = ::open(fifo.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        while (::write(filler, "x", 1) > 0) {
        }
        ::close(filler);
        pty.type("\r\x1b");  // one output switched (a bus cycle held), and the end
        ASSERT_TRUE(pty.wait_until([](const VirtualTerminal& screen) {
            for (int row = 1; row <= 25; ++row) {
                if (screen.row_text(row).starts_with("weichentest: waiting up to 10 s for the "
                                                     "reader of the trace file")) {
                    return true;
                }
            }
            return false;
        })) << pty.output();
        EXPECT_EQ(pty.screen().row_text(1), "Programm beendet");
        // Still waiting, and the terminal is the shell's again.
        EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
        std::thread reading;
        if (c.reader_goes_on) {
            reading = std::thread([reader] {
                char buffer[4096];
                for (;;) {
                    pollfd readable{reader, POLLIN, 0};
                    ::poll(&readable, 1, 30000);
                    if (::read(reader, buffer, sizeof buffer) == 0) {
                        return;  // every writer has gone
                    }
                }
            });
        } else {
            pty.type("\x03");
        }
        EXPECT_EQ(pty.wait_for_exit(), c.exit_status) << pty.output();
        if (reading.joinable()) {
            reading.join();
        }
        ::close(reader);
        const bool lost = pty.output().find(
                              "is incomplete: the program ended before its reader "
                              "took the last lines") != std::string::npos;
        EXPECT_EQ(lost, !c.reader_goes_on) << pty.output();
        EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
    }
}

// Standard output redirected to a pipe whose reader has stopped (as a shell makes it:
// blocking): the break text waits for it, and still an ending signal ends the program, a
// Ctrl+Break from outside gives the text up, and a reader that goes on gets it.
TEST(Outputs, AStalledStandardOutputDoesNotHoldTheSignals) {
    struct Case {
        const char* name;
        int signal;  // 0: the reader goes on instead
        int exit_status;
    };
    const std::vector<Case> cases = {
        {"an ending signal", SIGTERM, 128 + SIGTERM},
        {"Ctrl+Break from outside", SIGINT, 0},
        {"the reader goes on", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
        const std::string block(4096, 'x');
        while (::write(ends[1], block.data(), block.size()) > 0) {
        }
        while (::write(ends[1], "x", 1) > 0) {
        }
        ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) & ~O_NONBLOCK);
        PtyHarness::Options options;
        options.standard_output = ends[1];
        PtyHarness pty(options);
        const termios before = pty.terminal_modes();
        pty.start({terminal_test::program_path(), "--simulate"});
        ::close(ends[1]);
        ASSERT_TRUE(pty.wait_for_text(8, prompt)) << pty.output();
        pty.type("\x1b[24;5~");  // Ctrl+F12: Ctrl+Break; the break text goes to the pipe
        // It has taken the key and waits for the pipe to take the text.
        ASSERT_TRUE(pty.wait_for_keys_taken()) << pty.output();
        std::string taken;
        std::thread reading;
        if (c.signal != 0) {
            pty.send_signal(c.signal);
        } else {
            ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) & ~O_NONBLOCK);
            reading = std::thread([&taken, reader = ends[0]] {
                char buffer[4096];
                for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) {
                    taken.append(buffer, static_cast<std::size_t>(got));
                }
            });
        }
        EXPECT_EQ(pty.wait_for_exit(), c.exit_status) << pty.output();
        if (reading.joinable()) {
            reading.join();
            EXPECT_NE(taken.find("*Break*"), std::string::npos);
        }
        ::close(ends[0]);
        EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
    }
}

// A trace that loses lines ends the program with its own status and one line on stderr;
// without a terminal too, and never by SIGPIPE.
TEST(Outputs, ATraceThatLosesLinesIsReportedAtTheEnd) {
    const auto full = terminal_test::run_without_terminal(
        {terminal_test::program_path(), "--simulate", "--trace=/dev/full"}, "\r\r\r\x1b");
    EXPECT_EQ(full.exit_status, 3);
    EXPECT_EQ(full.output,
              "weichentest: the trace file /dev/full is incomplete: No space left on device; 0 of "
              "8 lines reached it\n");

    // The card fault of a card that never answers writes 10008 lines, more than the pipe
    // holds; the reader takes the first and leaves. The card fault's status stands.
    Fifo fifo("trace");
    terminal_test::ReaderThatLeaves leaving_reader(fifo.path());
    const auto left =
        terminal_test::run_without_terminal({terminal_test::program_path(), "--simulate",
                                             "--sim-ack-after=0", "--trace=" + fifo.path()},
                                            "\r\r\r\x1b");
    leaving_reader.join();
    EXPECT_EQ(left.exit_status, 1) << left.output;
    EXPECT_NE(left.output.find("weichentest: the trace file " + fifo.path() +
                               " is incomplete: Broken pipe; "),
              std::string::npos)
        << left.output;
    EXPECT_NE(left.output.find(" of 10008 lines reached it\n"), std::string::npos) << left.output;
}

// The scan keeps the same rule: a card found is 0, unless the trace lost lines.
TEST(Outputs, AScanWhoseTraceLosesLinesSaysSo) {
    const auto full = terminal_test::run_without_terminal(
        {terminal_test::program_path(), "--simulate", "--scan", "--trace=/dev/full"}, "");
    EXPECT_EQ(full.exit_status, 3) << full.output;
    EXPECT_NE(full.output.find("card address 128 answers"), std::string::npos) << full.output;
    EXPECT_NE(full.output.find("weichentest: the trace file /dev/full is incomplete: No space "
                               "left on device; 0 of "),
              std::string::npos)
        << full.output;
}

// A trace file removed while the program runs has its lines in a file that nobody can find
// any more: at the end that is a lost trace, named as every outside name is, escaped.
TEST(Outputs, ATraceFileRemovedDuringTheRunIsReportedLost) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("weichentest-removed-\x1b[2J-" + std::to_string(::getpid()) + ".trace");
    PtyHarness pty;
    pty.start({terminal_test::program_path(), "--simulate", "--trace=" + path.string()});
    ASSERT_TRUE(pty.wait_for_text(8, prompt)) << pty.output();
    ASSERT_TRUE(std::filesystem::remove(path)) << "the program made the trace file";
    pty.type("\x1b[24;5~");  // Ctrl+F12: Ctrl+Break
    ASSERT_TRUE(pty.wait_for_text(9, "Hit any key to return to system"));
    pty.type("x");
    EXPECT_EQ(pty.wait_for_exit(), 3);
    const std::string shown =
        (std::filesystem::temp_directory_path() /
         ("weichentest-removed-\\x1B[2J-" + std::to_string(::getpid()) + ".trace"))
            .string();
    EXPECT_NE(pty.output().find("weichentest: the trace file " + shown +
                                " is incomplete: it was removed, renamed or replaced during the "
                                "run; 0 of "),
              std::string::npos)
        << pty.output();
}

// A trace FIFO that nobody reads is a start-up error, not a start that hangs.
TEST(Outputs, ATraceFifoWithoutAReaderIsAStartupError) {
    Fifo fifo("unread");
    const auto run = terminal_test::run_without_terminal(
        {terminal_test::program_path(), "--simulate", "--trace=" + fifo.path()}, "\r\r\r\x1b");
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.output, "weichentest: the trace FIFO " + fifo.path() +
                              " has no reader: start the program that reads it first\n");
}

}  // namespace
