// What a wait for an output gives way to, by the writer's policy: the printer and the trace
// to every signal (the break check runs), the trace's last lines and redirected standard
// output to an ending or Ctrl+Break, the terminal's updates only to an ending, and the
// restore to nothing but its bound.

#include "host/process/event_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "host/process/frame_timer.h"
#include "host/process/signal_bridge.h"
#include "host/process/unique_fd.h"

namespace {

using namespace std::chrono_literals;
using host::GiveWay;
using host::OutputWait;

// A pipe whose write end is non-blocking and full, or left with room.
struct Pipe {
    host::UniqueFd read_end;
    host::UniqueFd write_end;

    explicit Pipe(bool full) {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
        read_end.reset(ends[0]);
        write_end.reset(ends[1]);
        const std::string block(4096, 'x');
        while (full && ::write(write_end.get(), block.data(), block.size()) > 0) {
        }
    }
};

struct GiveWayCase {
    const char* name;
    GiveWay give_way;
    int signal;  // noted before the wait
    OutputWait outcome;
};

TEST(EventWait, AnOutputThatTakesNothingGivesWayAsItsPolicySays) {
    const std::vector<GiveWayCase> cases = {
        {"printer, a key", GiveWay::to_break_check, SIGIO, OutputWait::gave_way},
        {"printer, a resize", GiveWay::to_break_check, SIGWINCH, OutputWait::gave_way},
        {"printer, an ending", GiveWay::to_break_check, SIGTERM, OutputWait::gave_way},
        {"last trace lines, Ctrl+Break", GiveWay::to_endings, SIGINT, OutputWait::gave_way},
        {"last trace lines, an ending", GiveWay::to_endings, SIGHUP, OutputWait::gave_way},
        {"last trace lines, a key", GiveWay::to_endings, SIGIO, OutputWait::deadline_passed},
        {"terminal update, an ending", GiveWay::to_ending_signals, SIGQUIT, OutputWait::gave_way},
        {"terminal update, Ctrl+Break", GiveWay::to_ending_signals, SIGINT,
         OutputWait::deadline_passed},
        {"terminal update, a resize", GiveWay::to_ending_signals, SIGWINCH,
         OutputWait::deadline_passed},
        {"restore, an ending", GiveWay::to_nothing, SIGTERM, OutputWait::deadline_passed},
    };
    host::SignalBridge signals;
    console::Keyboard keyboard;
    signals.connect(&keyboard.request_word());
    host::EventWait wait(&signals);
    const Pipe full(true);
    const Pipe room(false);
    for (const GiveWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::raise(c.signal), 0);
        keyboard.take_request(host::request::attention);
        EXPECT_EQ(wait.wait_writable(full.write_end.get(), wait.now() + 20ms, c.give_way),
                  c.outcome);
        // Giving way to the break check has asked for it; the other waits leave it alone.
        EXPECT_EQ(keyboard.take_request(host::request::attention),
                  c.give_way == GiveWay::to_break_check);
        // An output that takes bytes is ready whatever is noted, unless the wait gives way.
        EXPECT_EQ(wait.wait_writable(room.write_end.get(), std::nullopt, c.give_way),
                  c.outcome == OutputWait::gave_way ? OutputWait::gave_way : OutputWait::ready);
        EXPECT_TRUE(signals.take(c.signal));
        keyboard.take_request(host::request::attention);
    }
    signals.connect(nullptr);
}

// While the flow waits for a printer it is busy: a key on the terminal gives way to the
// break check, which reads it, and so does every frame period, for the screen to be shown.
// The other waits leave the terminal's input for later, and without a terminal no frame is
// shown.
TEST(EventWait, APrinterWaitGivesWayToKeysAndToEveryFrame) {
    struct Case {
        const char* name;
        bool with_terminal;
        bool key_typed;
        GiveWay give_way;
        OutputWait outcome;
        std::uint32_t asked;  // of the break check
    };
    const Case cases[] = {
        {"a key", true, true, GiveWay::to_break_check, OutputWait::gave_way,
         host::request::attention},
        {"a frame", true, false, GiveWay::to_break_check, OutputWait::gave_way,
         host::request::frame_due},
        {"no terminal, no frame", false, false, GiveWay::to_break_check,
         OutputWait::deadline_passed, 0},
        {"last trace lines, a key", true, true, GiveWay::to_endings, OutputWait::deadline_passed,
         0},
    };
    host::SignalBridge signals;
    console::Keyboard keyboard;
    signals.connect(&keyboard.request_word());
    const Pipe full(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe terminal(false);
        if (c.key_typed) {
            ASSERT_EQ(::write(terminal.write_end.get(), "x", 1), 1);
        }
        host::EventWait wait(&signals, c.with_terminal ? terminal.read_end.get() : -1);
        // A wait that is to give way has time for it even where this process is not run for
        // a few frame periods; it gives way at the first frame all the same.
        const int periods = c.outcome == OutputWait::gave_way ? 100 : 4;
        EXPECT_EQ(
            wait.wait_writable(full.write_end.get(),
                               wait.now() + periods * host::FrameTimer::frame_period, c.give_way),
            c.outcome);
        EXPECT_EQ(keyboard.request_word().load(), c.asked);
        keyboard.take_request(console::request::host);
    }
    signals.connect(nullptr);
}

}  // namespace
