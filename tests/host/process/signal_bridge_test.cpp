/*
 * Raises real signals in the test process and checks what the bridge makes of them. A signal is
 * noted in the bridge until it is taken, whether or not a keyboard is connected; with one
 * connected, its request word is set as well, and for some signals the wake descriptor becomes
 * readable. The keyboards are made after the bridge and so are destroyed before it, which is why
 * the tests disconnect them with connect(nullptr) before they end.
 */
#include "host/process/signal_bridge.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace {

// A timeout of 0 only looks and does not wait.
bool readable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

// A handler runs as the signal is raised on this thread, so each note is there at once.
// SIGIO wakes no pipe: a wait that is to see input watches the terminal, and a second
// wake-up for the same key would only cost the wait another turn.
TEST(SignalBridge, NotesASignalSetsTheRequestBitAndWakesThePipe) {
    struct Noted {
        int signal;
        bool wakes;
    };
    const std::array<Noted, 6> noted_signals = {{{SIGINT, true},
                                                 {SIGWINCH, true},
                                                 {SIGTSTP, true},
                                                 {SIGCONT, true},
                                                 {SIGIO, false},
                                                 {SIGTERM, true}}};
    host::SignalBridge bridge;
    console::Keyboard keyboard;
    bridge.connect(&keyboard.request_word());
    for (const auto [signal, wakes] : noted_signals) {
        SCOPED_TRACE(signal);
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(keyboard.take_request(host::request::attention));
        EXPECT_EQ(readable(bridge.wake_fd()), wakes);
        // Draining empties the pipe but leaves the note, which goes when it is taken. Both must be
        // gone before the next turn, or its checks would see the signal before.
        bridge.drain();
        EXPECT_FALSE(readable(bridge.wake_fd()));
        EXPECT_TRUE(bridge.anything_noted());
        EXPECT_TRUE(bridge.take(signal));
        EXPECT_FALSE(bridge.take(signal)) << "taken once";
        EXPECT_FALSE(bridge.anything_noted());
    }
    bridge.connect(nullptr);
}

TEST(SignalBridge, TheFrameTimerOnlyAsksForAPresent) {
    host::SignalBridge bridge;
    console::Keyboard keyboard;
    bridge.connect(&keyboard.request_word());
    ASSERT_EQ(::raise(SIGALRM), 0);
    EXPECT_TRUE(keyboard.take_request(host::request::frame_due));
    // Taking frame_due left nothing behind, so the timer did not also set attention.
    EXPECT_FALSE(keyboard.anything_recorded());
    EXPECT_FALSE(readable(bridge.wake_fd())) << "a busy flow needs no wake-up";
    bridge.connect(nullptr);
}

TEST(SignalBridge, EndingSignalsStayNotedUntilTaken) {
    host::SignalBridge bridge;
    EXPECT_FALSE(bridge.ending_signal());
    ASSERT_EQ(::raise(SIGQUIT), 0);
    ASSERT_EQ(::raise(SIGHUP), 0);
    // SIGHUP is reported first although SIGQUIT was raised first, and asking does not take it.
    EXPECT_EQ(bridge.ending_signal(), SIGHUP);
    EXPECT_EQ(bridge.ending_signal(), SIGHUP);
    EXPECT_TRUE(bridge.take(SIGHUP));
    EXPECT_EQ(bridge.ending_signal(), SIGQUIT);
    EXPECT_TRUE(bridge.take(SIGQUIT));
}

TEST(SignalBridge, WhatWasNotedBeforeTheKeyboardWasConnectedIsAnnouncedAtOnce) {
    host::SignalBridge bridge;
    ASSERT_EQ(::raise(SIGINT), 0);
    console::Keyboard keyboard;
    bridge.connect(&keyboard.request_word());
    EXPECT_TRUE(keyboard.recorded(host::request::attention));
    bridge.connect(nullptr);
    // With no keyboard connected the signal is still noted, beside the SIGINT that connecting
    // announced but did not take.
    ASSERT_EQ(::raise(SIGWINCH), 0);
    EXPECT_TRUE(bridge.take(SIGINT));
    EXPECT_TRUE(bridge.take(SIGWINCH));
}

TEST(SignalBridge, TheFormerHandlingComesBackAtItsEnd) {
    struct sigaction before_int {};
    struct sigaction before_pipe {};
    ::sigaction(SIGINT, nullptr, &before_int);
    ::sigaction(SIGPIPE, nullptr, &before_pipe);
    {
        host::SignalBridge bridge;
        struct sigaction during {};
        ::sigaction(SIGPIPE, nullptr, &during);
        EXPECT_EQ(during.sa_handler, SIG_IGN) << "a reader that leaves ends nothing";
        // Signal handling belongs to the whole process, so a second bridge is refused while the
        // first lives.
        EXPECT_THROW(host::SignalBridge second, std::logic_error);
    }
    struct sigaction after_int {};
    struct sigaction after_pipe {};
    ::sigaction(SIGINT, nullptr, &after_int);
    ::sigaction(SIGPIPE, nullptr, &after_pipe);
    EXPECT_EQ(after_int.sa_handler, before_int.sa_handler);
    EXPECT_EQ(after_pipe.sa_handler, before_pipe.sa_handler);
    host::SignalBridge again;  // and the next one may be made
}

}  // namespace
