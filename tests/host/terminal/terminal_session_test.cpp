#include "host/terminal/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "host/process/signal_bridge.h"
#include "pty_harness.h"
#include "support/poll_sleep.h"

namespace {

using terminal_test::PtyHarness;

// No update stands open after whole updates: none is ended.
constexpr std::string_view given_back = "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\r\n";

struct SessionTest : ::testing::Test {
    PtyHarness pty;
    termios before = pty.terminal_modes();

    std::unique_ptr<host::TerminalSession> open_session() {
        return std::make_unique<host::TerminalSession>(
            host::UniqueFd{::fcntl(pty.terminal_side(), F_DUPFD_CLOEXEC, 0)});
    }
};

TEST_F(SessionTest, RawModeWhileItRuns) {
    auto session = open_session();
    const termios raw = pty.terminal_modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << "line editing, echo, signals";
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | ISTRIP), 0u) << "flow control, CR to LF";
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    // The Break key of the Linux text console arrives as a break: SIGINT (Ctrl+Break)
    // rather than a NUL byte, with nothing typed ahead or written thrown away.
    EXPECT_EQ(raw.c_iflag & (BRKINT | IGNBRK), static_cast<tcflag_t>(BRKINT));
    EXPECT_NE(raw.c_lflag & NOFLSH, 0u);
    // A read takes what is there, and the program's never wait (its descriptor is
    // non-blocking); a shell left with these modes after kill -9 still waits for a key.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    pty.take_output();
    EXPECT_EQ(pty.output(), "\x1b[?7l") << "autowrap off";
}

TEST_F(SessionTest, RestoreGivesTheTerminalBackOnce) {
    auto session = open_session();
    session->restore();
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
    pty.take_output();
    EXPECT_EQ(pty.output(), std::string("\x1b[?7l") + std::string(given_back));
    EXPECT_TRUE(pty.screen().cursor().visible);

    // Whatever comes after the restore stays off the terminal, and the modes someone set
    // after it are not overwritten by the destructor.
    termios later = before;
    later.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(::tcsetattr(pty.terminal_side(), TCSANOW, &later), 0);
    session->write("late");
    session->push_keyboard_enhancements();
    session->restore();
    session.reset();
    pty.take_output();
    EXPECT_EQ(terminal_test::occurrences(pty.output(), given_back), 1u);
    EXPECT_EQ(pty.output().find("late"), std::string::npos);
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), later));
}

TEST_F(SessionTest, LinuxConsoleGetsItsOwnNormalCursorBack) {
    host::TerminalSession(host::UniqueFd{::fcntl(pty.terminal_side(), F_DUPFD_CLOEXEC, 0)},
                          terminal::linux_console_cursor_codes);
    pty.take_output();
    EXPECT_NE(pty.output().find("\x1b[?0c\x1b[?25h"), std::string::npos);
    EXPECT_EQ(pty.output().find("\x1b[0 q"), std::string::npos);
}

TEST_F(SessionTest, DestructorRestores) {
    open_session().reset();
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
}

TEST_F(SessionTest, KeyboardEnhancementsPushedOnceArePoppedAtTheEnd) {
    auto session = open_session();
    session->push_keyboard_enhancements();
    session->push_keyboard_enhancements();
    session.reset();
    pty.take_output();
    EXPECT_EQ(terminal_test::occurrences(pty.output(), "\x1b[>31u"), 1u);
    EXPECT_EQ(terminal_test::occurrences(pty.output(), "\x1b[<u"), 1u);
    EXPECT_LT(pty.output().find("\x1b[>31u"), pty.output().find("\x1b[<u"));
}

TEST_F(SessionTest, NoPopWithoutPush) {
    open_session().reset();
    pty.take_output();
    EXPECT_EQ(pty.output().find("\x1b[<u"), std::string::npos);
}

TEST_F(SessionTest, EraseCharacterOfTheLineDiscipline) {
    const std::pair<cc_t, int> cases[] = {{127, 127}, {8, 8}, {_POSIX_VDISABLE, 127}};
    for (auto [erase, expected] : cases) {
        termios modes = before;
        modes.c_cc[VERASE] = erase;
        ASSERT_EQ(::tcsetattr(pty.terminal_side(), TCSANOW, &modes), 0);
        EXPECT_EQ(open_session()->erase_character(), expected) << int(erase);
    }
}

TEST_F(SessionTest, WindowSize) {
    auto session = open_session();
    EXPECT_EQ(session->size(), (terminal::TerminalSize{25, 80}));
    pty.resize(30, 100);
    EXPECT_EQ(session->size(), (terminal::TerminalSize{30, 100}));
}

// The restore comes after whole updates, and nothing follows it.
TEST_F(SessionTest, TheRestoreEndsTheUpdates) {
    auto session = open_session();
    const std::string update = "\x1b[?2026h" + std::string(200, 'x') + "\x1b[?2026l";
    for (int i = 0; i < 15; ++i) {
        session->write(update);
        pty.take_output();
    }
    session->restore();
    session->write(update);
    pty.take_output();
    const std::string& out = pty.output();
    const auto restore_at = out.find(given_back);
    ASSERT_NE(restore_at, std::string::npos);
    EXPECT_EQ(out.size(), restore_at + given_back.size()) << "bytes after the restore";
    // After the set-up (autowrap off) only whole updates.
    const std::string_view set_up = "\x1b[?7l";
    ASSERT_EQ(out.rfind(set_up, 0), 0u);
    const std::string_view updates =
        std::string_view(out).substr(set_up.size(), restore_at - set_up.size());
    EXPECT_EQ(updates.size(), 15 * update.size());
    for (std::size_t at = 0; at + update.size() <= updates.size(); at += update.size()) {
        ASSERT_EQ(updates.substr(at, update.size()), update) << at;
    }
}

// A terminal that stops reading holds a write; an ending signal gives it up, and the
// restore, which cannot write either, still gives the modes back instead of hanging.
TEST_F(SessionTest, AnEndingSignalFreesAWriteToATerminalThatDoesNotRead) {
    host::SignalBridge signals;
    host::TerminalSession session{host::UniqueFd{::fcntl(pty.terminal_side(), F_DUPFD_CLOEXEC, 0)},
                                  terminal::xterm_cursor_codes, &signals};
    bool write_waited = false;
    std::thread ending([&write_waited] {
        write_waited = support::await_main_thread_in_poll();
        ::kill(::getpid(), SIGTERM);
    });
    // Far more than the pseudo-terminal holds while nobody reads it.
    session.write(std::string(4 << 20, 'x'));
    ending.join();
    EXPECT_TRUE(write_waited);
    EXPECT_EQ(signals.ending_signal(), SIGTERM);
    session.restore();
    EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
    EXPECT_TRUE(signals.take(SIGTERM));
}

}  // namespace
