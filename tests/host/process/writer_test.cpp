// The writer's wait for an output that takes nothing, on a full pipe and a scripted wait
// with a clock of its own.

#include "host/process/writer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/process/unique_fd.h"

namespace {

using namespace std::chrono_literals;
using host::OutputWait;
using End = host::Writer::End;

constexpr console::Instant patience = 10s;

// Answers each wait as the test says, and keeps what it was asked.
class ScriptedWaiter final : public host::OutputWaiter {
  public:
    struct Call {
        int fd;
        console::Instant deadline;  // Instant::max() for none
        host::GiveWay give_way;
    };

    console::Instant now() const override { return clock; }
    OutputWait wait_writable(int fd, std::optional<console::Instant> deadline,
                             host::GiveWay give_way) override {
        calls.push_back({fd, deadline.value_or(console::Instant::max()), give_way});
        return answer(calls.back());
    }

    console::Instant clock{0};
    std::vector<Call> calls;
    std::function<OutputWait(const Call&)> answer;
};

// A pipe whose write end is non-blocking and full.
struct FullPipe {
    host::UniqueFd read_end;
    host::UniqueFd write_end;

    FullPipe() {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
        read_end.reset(ends[0]);
        write_end.reset(ends[1]);
        const std::string block(4096, 'x');
        while (::write(write_end.get(), block.data(), block.size()) > 0) {
        }
    }
    void take(std::size_t bytes) const {
        std::string buffer(bytes, 0);
        EXPECT_EQ(::read(read_end.get(), buffer.data(), bytes), static_cast<ssize_t>(bytes));
    }
};

// The flow looks at its keys between the waits (here every 3 s); the patience still counts
// from when the output last took a byte, so a printer that stays not ready times out.
TEST(Writer, ThePatienceRunsOnAcrossTheWaitsThatGaveWay) {
    const FullPipe pipe;
    ScriptedWaiter waiter;
    waiter.answer = [&](const ScriptedWaiter::Call& call) {
        waiter.clock += 3s;
        return waiter.clock >= call.deadline ? OutputWait::deadline_passed : OutputWait::gave_way;
    };
    host::Writer writer(waiter, patience);
    std::vector<End> ends;
    for (int i = 0; i < 4; ++i) {
        const auto result = writer.write(pipe.write_end.get(), "P", host::GiveWay::to_break_check);
        EXPECT_EQ(result.written, 0U);
        ends.push_back(result.end);
    }
    EXPECT_EQ(ends, (std::vector{End::gave_way, End::gave_way, End::gave_way, End::timed_out}));
    for (const auto& call : waiter.calls) {
        EXPECT_EQ(call.deadline, patience);
        EXPECT_EQ(call.fd, pipe.write_end.get());
    }
}

// Every byte taken starts the patience afresh: a slow printer is not a stopped one.
TEST(Writer, EveryByteTakenStartsThePatienceAfresh) {
    const FullPipe pipe;
    ScriptedWaiter waiter;
    waiter.answer = [&](const ScriptedWaiter::Call&) {
        if (waiter.calls.size() == 3) {
            return OutputWait::deadline_passed;
        }
        waiter.clock += 4s;
        pipe.take(4096);  // the reader takes a little, after a while
        return OutputWait::ready;
    };
    host::Writer writer(waiter, patience);
    const std::string bytes(3 * 4096, 'P');
    const auto result = writer.write(pipe.write_end.get(), bytes, host::GiveWay::to_break_check);
    EXPECT_EQ(result.end, End::timed_out);
    EXPECT_EQ(result.written, 2U * 4096);
    ASSERT_EQ(waiter.calls.size(), 3U);
    EXPECT_EQ(waiter.calls[0].deadline, patience);
    EXPECT_EQ(waiter.calls[1].deadline, 4s + patience);
    EXPECT_EQ(waiter.calls[2].deadline, 8s + patience);
}

// The parallel-port driver cannot be polled: it polls as ready and still takes nothing.
// Such a device is tried again at the retry interval, not polled in a tight loop, until
// the patience is used up.
TEST(Writer, ADeviceThatPollsReadyButTakesNothingIsTriedAgainOnAnInterval) {
    const FullPipe pipe;
    ScriptedWaiter waiter;
    waiter.answer = [&](const ScriptedWaiter::Call& call) {
        if (call.fd >= 0) {
            return OutputWait::ready;  // what the driver's missing poll says
        }
        waiter.clock = call.deadline;
        return OutputWait::deadline_passed;
    };
    host::Writer writer(waiter, patience);
    const auto result = writer.write(pipe.write_end.get(), "P", host::GiveWay::to_break_check);
    EXPECT_EQ(result.end, End::timed_out);
    ASSERT_GE(waiter.calls.size(), 3U);
    EXPECT_EQ(waiter.calls[0].fd, pipe.write_end.get());
    const auto interval =
        std::chrono::duration_cast<console::Instant>(host::Writer::retry_interval);
    console::Instant before = waiter.calls[0].deadline - patience;
    for (std::size_t i = 1; i < waiter.calls.size(); ++i) {
        EXPECT_EQ(waiter.calls[i].fd, -1) << i;
        EXPECT_EQ(waiter.calls[i].deadline, std::min(before + interval, patience)) << i;
        before = waiter.calls[i].deadline;
    }
    EXPECT_EQ(waiter.calls.back().deadline, patience);
    EXPECT_EQ(waiter.calls.size(), 1 + static_cast<std::size_t>(patience / interval));
}

// A refused write is a failure at once, with its reason.
TEST(Writer, ARefusedWriteFailsAtOnce) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    ::close(ends[0]);
    const host::UniqueFd write_end(ends[1]);
    ScriptedWaiter waiter;
    waiter.answer = [](const ScriptedWaiter::Call&) { return OutputWait::ready; };
    host::Writer writer(waiter, patience);
    const sighandler_t former = ::signal(SIGPIPE, SIG_IGN);
    const auto result = writer.write(write_end.get(), "P", host::GiveWay::to_break_check);
    ::signal(SIGPIPE, former);
    EXPECT_EQ(result.end, End::failed);
    EXPECT_EQ(result.error, EPIPE);
    EXPECT_TRUE(waiter.calls.empty());
}

}  // namespace
