// Every signal a process can be sent, sent to the program on screen 1 of a terminal that has
// the keyboard enhancements: each keeps its meaning, and whenever the program ends the
// terminal is as it was before.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "support/emulated_command.h"
#include "terminal_given_back.h"

namespace {

using terminal_test::PtyHarness;

enum class Outcome : std::uint8_t {
    goes_on,  // the program's own signals, and those a process ignores unless it asks
    breaks,   // Ctrl+Break
    ends,     // ends the program the ordinary way, exit status 128 + N
    dies,     // the terminal is given back, then the program dies of the signal
    stops,    // the program stands until SIGCONT
    killed,   // nothing can be given back
};

Outcome outcome_of(int signal) {
    switch (signal) {
        case SIGINT:
            return Outcome::breaks;
        case SIGTERM:
        case SIGHUP:
        case SIGQUIT:
            return Outcome::ends;
        case SIGKILL:
            return Outcome::killed;
        case SIGSTOP:
        case SIGTSTP:
            return Outcome::stops;
        // These stop only a process of a shell's job; the program here leads a session of
        // its own, and the kernel does not stop a process group without a parent in it.
        case SIGTTIN:
        case SIGTTOU:
        case SIGIO:     // input while the flow is busy
        case SIGALRM:   // the frame timer
        case SIGWINCH:  // the window's size
        case SIGCONT:
        case SIGPIPE:  // a reader that left is a failed write
        case SIGCHLD:
        case SIGURG:
            return Outcome::goes_on;
        default:
            return Outcome::dies;
    }
}

// The C library keeps the numbers between the classic signals and SIGRTMIN for its own
// threads; it lets no program handle them.
bool the_c_librarys_own(int signal) {
    return signal > SIGSYS && signal < SIGRTMIN;
}

// No core dump of each signal that dumps one: the test does not need them.
class NoCoreDumps {
  public:
    NoCoreDumps() {
        ::getrlimit(RLIMIT_CORE, &former_);
        rlimit none = former_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &none);
    }
    ~NoCoreDumps() { ::setrlimit(RLIMIT_CORE, &former_); }
    NoCoreDumps(const NoCoreDumps&) = delete;
    NoCoreDumps& operator=(const NoCoreDumps&) = delete;

  private:
    rlimit former_{};
};

const std::string prompt = " Adresse PIO-Karte im PC (Vorschlag 528):";

// Ctrl+Break on screen 1, then any key: the program is still there and takes keys.
void break_and_end(PtyHarness& pty) {
    pty.type("\x1b[24;5~");  // Ctrl+F12: Ctrl+Break
    ASSERT_TRUE(pty.wait_for_text(9, "Hit any key to return to system")) << pty.output();
    pty.type("x");
}

TEST(Signals, EverySignalKeepsItsMeaningAndEveryEndingGivesTheTerminalBack) {
    const NoCoreDumps no_core_dumps;
    std::vector<int> left_to_the_kernel;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (the_c_librarys_own(signal)) {
            continue;
        }
        // qemu-user keeps the last two real-time signals for itself: sent to it, they never
        // reach the program.
        if (test_support::under_emulator() && signal >= SIGRTMAX - 1) {
            left_to_the_kernel.push_back(signal);
            continue;
        }
        SCOPED_TRACE("signal " + std::to_string(signal));
        PtyHarness::Options terminal;
        terminal.answer_keyboard_query = true;
        PtyHarness pty(terminal);
        const termios before = pty.terminal_modes();
        pty.start({terminal_test::program_path(), "--simulate"});
        ASSERT_TRUE(pty.wait_for_text(8, prompt)) << pty.output();
        ASSERT_TRUE(pty.wait_until([&](const terminal_test::VirtualTerminal&) {
            return pty.output().find("\x1b[>31u") != std::string::npos;
        })) << "the keyboard enhancements pushed";
        pty.send_signal(signal);

        const Outcome outcome = outcome_of(signal);
        switch (outcome) {
            case Outcome::goes_on:
                break_and_end(pty);
                break;
            case Outcome::breaks:
                ASSERT_TRUE(pty.wait_for_text(9, "Hit any key to return to system"));
                pty.type("x");
                break;
            case Outcome::stops:
                ASSERT_TRUE(pty.wait_for_stop());
                pty.send_signal(SIGCONT);
                break_and_end(pty);
                break;
            case Outcome::ends:
            case Outcome::dies:
            case Outcome::killed:
                break;
        }
        const std::optional<int> status = pty.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << "still running";
        if (outcome == Outcome::killed) {
            EXPECT_EQ(pty.killed_by(), SIGKILL);
            continue;
        }
        if (outcome == Outcome::dies) {
            EXPECT_EQ(pty.killed_by(), signal) << "the shell sees the signal";
        } else {
            EXPECT_EQ(pty.killed_by(), std::nullopt);
            EXPECT_EQ(status, outcome == Outcome::ends ? 128 + signal : 0);
        }
        EXPECT_EQ(pty.screen().row_text(8).substr(0, prompt.size()), prompt) << "the screen stays";
        EXPECT_NE(pty.output().rfind("\x1b[<u"), std::string::npos) << "enhancements popped";
        terminal_test::expect_terminal_given_back(pty, before);
    }
    if (!left_to_the_kernel.empty()) {
        GTEST_SKIP() << "signals " << left_to_the_kernel.front() << " and "
                     << left_to_the_kernel.back()
                     << ": qemu-user keeps them for itself; they run on the real kernel in make "
                        "vm-test";
    }
}

}  // namespace
