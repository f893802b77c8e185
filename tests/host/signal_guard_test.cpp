/*
 * Sends signals to the whole process with kill and checks that the guard runs the matching
 * callback, that the signals are unblocked once it is gone, and that an ending signal runs its
 * callback and then exits the process. A callback need not have run when kill returns, so the
 * callbacks count in atomics that the test polls.
 */
#include "host/signal_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Gives up with false after 30 seconds, so a lost signal fails the test instead of hanging it.
bool wait_for(const std::atomic<int>& count, int at_least) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count < at_least) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SignalGuard, InterruptAndResizeGoToTheirHandlers) {
    std::atomic<int> interrupts = 0;
    std::atomic<int> resizes = 0;
    host::SignalGuard guard({.ending = nullptr,
                             .interrupt = [&] { ++interrupts; },
                             .resize = [&] { ++resizes; },
                             .suspend = nullptr,
                             .resume = nullptr});
    ::kill(::getpid(), SIGINT);
    // The wait before the next SIGINT matters: one sent while the first is still pending would
    // merge with it, and the count would stay at 1.
    ASSERT_TRUE(wait_for(interrupts, 1));
    ::kill(::getpid(), SIGWINCH);
    ASSERT_TRUE(wait_for(resizes, 1));
    ::kill(::getpid(), SIGINT);
    ASSERT_TRUE(wait_for(interrupts, 2));
    EXPECT_EQ(resizes, 1);
}

TEST(SignalGuard, SignalsAreUnblockedAgainAfterIt) {
    { host::SignalGuard guard({}); }
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGINT));
    EXPECT_FALSE(sigismember(&mask, SIGTERM));
}

struct EndingCase {
    int signal;
    int exit_status;
};

class SignalGuardEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(SignalGuardEnding, GivesBackThenExitsWith128PlusSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EndingCase c = GetParam();
    EXPECT_EXIT(
        {
            host::SignalGuard guard(
                {.ending =
                     [](int signal) { std::fprintf(stderr, "given back after %d\n", signal); },
                 .interrupt = nullptr,
                 .resize = nullptr,
                 .suspend = nullptr,
                 .resume = nullptr});
            ::kill(::getpid(), c.signal);
            for (;;) {
                ::pause();
            }
        },
        ::testing::ExitedWithCode(c.exit_status), "given back after " + std::to_string(c.signal));
}

// The status is 128 plus the signal number: SIGTERM 128 + 15 = 143, SIGHUP 128 + 1 = 129, SIGQUIT
// 128 + 3 = 131.
INSTANTIATE_TEST_SUITE_P(TermHupQuit, SignalGuardEnding,
                         ::testing::Values(EndingCase{SIGTERM, 143}, EndingCase{SIGHUP, 129},
                                           EndingCase{SIGQUIT, 131}));

}  // namespace
