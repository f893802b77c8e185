/*
 * Puts pipes in place of descriptors 0 and 1 and checks that input comes in order, that a wait for
 * it ends on a byte, the end or a signal, and that output is written whole. Helper threads work
 * the far ends of the pipes while the main thread reads or writes. The last test uses
 * pseudo-terminals instead, to tell one terminal from another.
 */
#include "host/process/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "host/process/event_wait.h"
#include "host/process/signal_bridge.h"
#include "host/process/unique_fd.h"
#include "support/poll_sleep.h"

namespace {

using Kind = console::InputByte::Kind;

// Standard input and output of the test process put on pipes for one test, and back.
struct RedirectedStreams : ::testing::Test {
    host::UniqueFd saved_input{::dup(0)};
    host::UniqueFd saved_output{::dup(1)};
    host::UniqueFd feed;   // what the test writes arrives on standard input
    host::UniqueFd drain;  // what goes to standard output arrives here
    host::SignalBridge signals;
    // Made after signals, whose address it takes, and destroyed before it.
    host::EventWait events{&signals};

    void SetUp() override {
        int input[2];
        int output[2];
        ASSERT_EQ(::pipe(input), 0);
        ASSERT_EQ(::pipe(output), 0);
        ::dup2(input[0], 0);
        ::close(input[0]);
        // The duplicates are closed, so feed is the only write end of the input pipe and
        // descriptor 1 the only one of the output pipe. Closing that one end is what lets the
        // reader see the end.
        feed.reset(input[1]);
        ::dup2(output[1], 1);
        ::close(output[1]);
        drain.reset(output[0]);
    }
    void TearDown() override {
        ::dup2(saved_input.get(), 0);
        ::dup2(saved_output.get(), 1);
    }
};

TEST_F(RedirectedStreams, PipesAreNotTheConsole) {
    host::StandardStreams streams(-1, events);
    EXPECT_FALSE(streams.input_is_console());
    EXPECT_FALSE(streams.output_is_console());
}

TEST_F(RedirectedStreams, InputBytesInOrderThenTheEnd) {
    std::string sent;
    // Runs through the byte values 0 to 255 about 39 times (10000 / 256), so neither a zero byte
    // nor 255 may be mistaken for the end.
    for (int i = 0; i < 10000; ++i) {
        sent += static_cast<char>(i % 256);
    }
    std::thread writer([&] {
        ASSERT_EQ(::write(feed.get(), sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        feed.reset();
    });
    host::StandardStreams streams(-1, events);
    std::string received;
    for (auto input = streams.read_input_byte(); input.kind == Kind::byte;
         input = streams.read_input_byte()) {
        received += static_cast<char>(input.value);
    }
    writer.join();
    EXPECT_EQ(received, sent);
    EXPECT_EQ(streams.read_input_byte().kind, Kind::end) << "the end stays the end";
}

TEST_F(RedirectedStreams, NonBlockingInputIsWaitedFor) {
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    bool waited = false;
    std::thread writer([&] {
        // The byte is held back until the main thread is seen in poll; sent earlier, it could be
        // read without any wait.
        waited = support::await_main_thread_in_poll();
        ASSERT_EQ(::write(feed.get(), "k", 1), 1);
        feed.reset();
    });
    host::StandardStreams streams(-1, events);
    const auto input = streams.read_input_byte();
    EXPECT_EQ(input.kind, Kind::byte);
    EXPECT_EQ(input.value, 'k');
    EXPECT_EQ(streams.read_input_byte().kind, Kind::end);
    writer.join();
    EXPECT_TRUE(waited);
}

// Ctrl+Break from outside while the input is silent: the wait gives way to the break check
// instead of holding the program until a byte comes.
TEST_F(RedirectedStreams, ASignalInterruptsTheWaitForSilentInput) {
    bool waited = false;
    std::thread signaller([&waited] {
        waited = support::await_main_thread_in_poll();
        ::kill(::getpid(), SIGINT);
    });
    host::StandardStreams streams(-1, events);
    EXPECT_EQ(streams.read_input_byte().kind, Kind::interrupted);
    signaller.join();
    EXPECT_TRUE(waited);
    // The interrupted read leaves the signal noted for the caller to take, and the next read works
    // as before.
    EXPECT_TRUE(signals.take(SIGINT));
    ASSERT_EQ(::write(feed.get(), "k", 1), 1);
    EXPECT_EQ(streams.read_input_byte().value, 'k');
}

TEST_F(RedirectedStreams, OutputLargerThanThePipeArrivesWhole) {
    // More than four times the 65536 bytes a Linux pipe holds by default, so the write must go on
    // as the reader makes room.
    const std::string sent(300000, '\a');
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(drain.get(), buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    host::StandardStreams streams(-1, events);
    streams.write_output(sent);
    ::dup2(saved_output.get(), 1);  // the end of the output for the reader
    // Putting back descriptor 1 closed the pipe's last write end; without that the reader would
    // stay in read and this join would not return.
    reader.join();
    EXPECT_EQ(received, sent);
}

TEST(ConsoleTerminal, OnlyTheControllingTerminalIsTheConsole) {
    // O_NOCTTY keeps these terminals from becoming the controlling terminal of the test process.
    host::UniqueFd master{::posix_openpt(O_RDWR | O_NOCTTY)};
    ASSERT_TRUE(master);
    ASSERT_EQ(::grantpt(master.get()), 0);
    ASSERT_EQ(::unlockpt(master.get()), 0);
    host::UniqueFd terminal{::open(::ptsname(master.get()), O_RDWR | O_NOCTTY)};
    // A second descriptor of the same terminal: the comparison must go by the device, not by the
    // descriptor number.
    host::UniqueFd same_terminal{::open(::ptsname(master.get()), O_RDWR | O_NOCTTY)};
    host::UniqueFd other_master{::posix_openpt(O_RDWR | O_NOCTTY)};
    ASSERT_EQ(::grantpt(other_master.get()), 0);
    ASSERT_EQ(::unlockpt(other_master.get()), 0);
    host::UniqueFd other_terminal{::open(::ptsname(other_master.get()), O_RDWR | O_NOCTTY)};
    host::UniqueFd file{::open("/dev/null", O_RDONLY)};

    EXPECT_TRUE(host::is_same_terminal(same_terminal.get(), terminal.get()));
    EXPECT_FALSE(host::is_same_terminal(other_terminal.get(), terminal.get()));
    EXPECT_FALSE(host::is_same_terminal(file.get(), terminal.get()));
    EXPECT_FALSE(host::is_same_terminal(same_terminal.get(), -1)) << "no controlling terminal";
}

}  // namespace
