// The event loop on a pseudo-terminal of its own, as the program's one wait: keys, signals
// and deadlines end a wait; a busy flow hears of input through SIGIO; a terminal that hangs
// up ends the program.

#include "host/terminal/event_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "console/program_end.h"
#include "host/process/frame_timer.h"
#include "host/process/monotonic_clock.h"
#include "host/process/signal_bridge.h"
#include "host/terminal/terminal_environment.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_presenter.h"
#include "host/terminal/terminal_session.h"
#include "pty_harness.h"
#include "support/poll_sleep.h"

namespace {

using terminal_test::PtyHarness;
using namespace std::chrono_literals;

// How often a thread of this process has left the processor, by its own wait or not.
long context_switches(pid_t thread) {
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    long switches = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.find("ctxt_switches:") != std::string::npos) {
            switches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return switches;
}

// Everything the program's host has, on the harness's pseudo-terminal; the keyboard
// connected to the signals as in main.
struct LoopOnPty : ::testing::Test {
    PtyHarness pty;
    host::SignalBridge signals;
    host::TerminalSession session{host::UniqueFd{::fcntl(pty.terminal_side(), F_DUPFD_CLOEXEC, 0)},
                                  terminal::xterm_cursor_codes, &signals};
    host::TerminalPresenter presenter{session,
                                      terminal::make_glyph_table(terminal::TerminalCharset::utf8)};
    host::TerminalInput input{session, host::monotonic_now()};
    host::EventLoop loop{signals, &session, &presenter, &input};
    console::Keyboard keyboard;

    void SetUp() override { signals.connect(&keyboard.request_word()); }
    void TearDown() override { signals.connect(nullptr); }

    // Spins as a busy flow does, looking only at the request word, until `which` is recorded.
    bool busy_until_recorded(std::uint32_t which) {
        const auto deadline = std::chrono::steady_clock::now() + terminal_test::generous_deadline;
        while (!keyboard.recorded(which)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(LoopOnPty, AKeyEndsTheWaitAndIsDelivered) {
    bool typed_while_asleep = false;
    std::thread typist([&] {
        typed_while_asleep = support::await_main_thread_in_poll();
        pty.type("a");
    });
    loop.wait(keyboard, std::nullopt);
    typist.join();
    EXPECT_TRUE(typed_while_asleep);
    EXPECT_EQ(keyboard.take_key(), (console::PcKey{'a', 0}));
}

TEST_F(LoopOnPty, AKeyTypedBeforeTheWaitIsNotSleptOver) {
    pty.type("b");
    loop.wait(keyboard, std::nullopt);
    EXPECT_EQ(keyboard.take_key(), (console::PcKey{'b', 0}));
}

TEST_F(LoopOnPty, TheDeadlineEndsAWaitWithNothingDelivered) {
    const console::Instant deadline = loop.now() + 30ms;
    loop.wait(keyboard, deadline);
    EXPECT_GE(loop.now(), deadline);
    EXPECT_FALSE(keyboard.key_waiting());
}

TEST_F(LoopOnPty, ALoneEscapeIsTheEscapeKeyOnceNoMoreBytesCome) {
    pty.type("\x1b");
    loop.wait(keyboard, std::nullopt);
    EXPECT_EQ(keyboard.take_key(), (console::PcKey{27, 0}));
}

TEST_F(LoopOnPty, InterruptIsABreakAndAnEndingSignalEndsTheProgram) {
    ASSERT_EQ(::raise(SIGINT), 0);
    loop.wait(keyboard, std::nullopt);
    EXPECT_TRUE(keyboard.recorded(console::request::break_pending));
    ASSERT_EQ(::raise(SIGTERM), 0);
    try {
        loop.wait(keyboard, std::nullopt);
        ADD_FAILURE() << "the wait went on after SIGTERM";
    } catch (const console::ProgramEnd& end) {
        EXPECT_EQ(end.exit_status, 128 + SIGTERM);
    }
}

// The flow is busy and never waits: SIGIO tells the break check that input arrived, and
// collecting it delivers the key. The terminal also sends SIGIO once it has passed on what
// the session's start wrote to it, which may come before the key: each attention is
// collected until the key is there, and one comes for the key.
TEST_F(LoopOnPty, InputWhileBusyAsksTheBreakCheckToCollect) {
    pty.type("\r");
    std::optional<console::PcKey> key;
    while (!key) {
        ASSERT_TRUE(busy_until_recorded(host::request::attention));
        ASSERT_TRUE(keyboard.take_request(host::request::attention));
        loop.collect(keyboard);
        key = keyboard.take_key();
    }
    EXPECT_EQ(key, (console::PcKey{13, 0}));
}

// While busy the frame timer asks for the screen; it counts the flow's busy time, so it
// stands while the flow waits and asks again once the flow is busy after the wait.
TEST_F(LoopOnPty, TheFrameTimerRunsWhileTheFlowIsBusy) {
    ASSERT_TRUE(busy_until_recorded(host::request::frame_due));
    pty.type("x");
    loop.wait(keyboard, std::nullopt);
    keyboard.take_request(host::request::frame_due);
    EXPECT_TRUE(busy_until_recorded(host::request::frame_due)) << "running again after the wait";
}

// A window too small for the screen: the wait stands, and a window large enough again lets
// it go on waiting, with the frame timer still standing (an idle program wakes nobody): over
// five frame periods the waiting flow, once asleep in its wait, is not woken (one wake-up
// is allowed: a timer still standing wakes it at every frame).
TEST_F(LoopOnPty, AStandForASmallWindowInsideAWaitLeavesTheFrameTimerStanding) {
    bool timer_stood = false;
    const pid_t flow = static_cast<pid_t>(::syscall(SYS_gettid));
    std::thread window([&] {
        pty.resize(20, 80);
        ::raise(SIGWINCH);
        if (!pty.wait_for_text(1, "weichentest needs a terminal of at least 80x24")) {
            return;
        }
        pty.resize(25, 80);
        ::raise(SIGWINCH);
        if (!pty.wait_until([](const terminal_test::VirtualTerminal& screen) {
                return screen.row_text(1).empty();
            })) {
            return;
        }
        // The screen is drawn before the flow is back in its wait; on a busy machine that
        // last step can take several turns of the processor, so count from the wait on.
        if (!support::await_main_thread_in_poll()) {
            return;
        }
        const long switches_before = context_switches(flow);
        std::this_thread::sleep_for(5 * host::FrameTimer::frame_period);
        timer_stood = context_switches(flow) - switches_before <= 1;
        pty.type("x");
    });
    loop.wait(keyboard, std::nullopt);
    window.join();
    EXPECT_TRUE(timer_stood);
    EXPECT_EQ(keyboard.take_key(), (console::PcKey{'x', 0}));
}

TEST_F(LoopOnPty, ATerminalThatHangsUpEndsTheProgramAsSighupDoes) {
    pty.hang_up();
    try {
        loop.wait(keyboard, std::nullopt);
        ADD_FAILURE() << "the wait went on after the hang-up";
    } catch (const console::ProgramEnd& end) {
        EXPECT_EQ(end.exit_status, 128 + SIGHUP);
    }
}

}  // namespace
