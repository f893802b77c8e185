// Escape and the keys after it: behind tmux, which sends an Escape and the key typed soon
// after it as one, and over a slow link, which splits a key's sequence.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "host/terminal/terminal_input.h"
#include "program_run.h"
#include "pty_harness.h"
#include "support/emulated_command.h"

namespace {

using namespace std::chrono_literals;
using terminal_test::ProgramRun;
using terminal_test::PtyHarness;
using terminal_test::VirtualTerminal;

constexpr std::string_view entry_prompt = " Adresse PIO-Karte im PC (Vorschlag 528):";

// A tmux server of its own for one test, ended with it.
class TmuxServer {
  public:
    TmuxServer() : socket_("weichentest-" + std::to_string(::getpid())) {}
    ~TmuxServer() {
        terminal_test::run_without_terminal({env, "tmux", "-L", socket_, "kill-server"}, "");
    }
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    // A client in the terminal that runs the command in a new session, with tmux's own
    // defaults (no configuration file); not nested in a tmux the tests may run in.
    std::vector<std::string> new_session(const std::vector<std::string>& command) const {
        std::vector<std::string> arguments = {env,     "-u", "TMUX",      "tmux",       "-L",
                                              socket_, "-f", "/dev/null", "new-session"};
        const std::vector<std::string> started = test_support::emulated_command(command);
        arguments.insert(arguments.end(), started.begin(), started.end());
        return arguments;
    }

  private:
    static constexpr const char* env = "/usr/bin/env";
    std::string socket_;
};

bool tmux_installed() {
    return terminal_test::run_without_terminal({"/usr/bin/env", "tmux", "-V"}, "").exit_status == 0;
}

// tmux waits 500 ms after an ESC for more (its escape-time); an Escape and a key typed
// within that time reach the program together, as if typed with Alt. In an entry, "527",
// Escape, "528" is 528: the Escape erased the line and the 5 was typed.
TEST(Escape, BehindTmuxAnEscapeBeforeAKeyIsEscapeThenThatKey) {
    ASSERT_TRUE(tmux_installed()) << "tmux is missing: .ci/install-deps tests installs it";
    TmuxServer tmux;
    PtyHarness pty;
    pty.start(tmux.new_session({terminal_test::program_path(), "--simulate"}));
    ASSERT_TRUE(pty.wait_for_text(8, entry_prompt)) << pty.output();
    pty.type("527");
    ASSERT_TRUE(pty.wait_for_text(8, std::string(entry_prompt) + "527"));
    pty.type(
        "\x1b"
        "528");
    ASSERT_TRUE(pty.wait_for_text(8, std::string(entry_prompt) + "528"));
    pty.type("\r");
    ASSERT_TRUE(pty.wait_for_text(5, " Die Adresse der PIO-Karte lautet dezimal 528"))
        << pty.screen().row_text(8);
}

// The pieces of a key's sequence that a slow link delivers apart are one key: where the
// terminal sends the Escape key as a lone ESC, as long as a link takes to deliver the rest;
// where the keyboard protocol sends the Escape key as a sequence of its own, for longer.
TEST(Escape, ASequenceSplitByASlowLinkIsOneKey) {
    struct Case {
        const char* name;
        bool keyboard_protocol;
        std::string_view first_piece;
        std::chrono::milliseconds gap;
        std::string_view rest;
        // How long the program holds the first piece.
        std::chrono::milliseconds held;
    };
    const Case cases[] = {
        {"Ctrl+F12 on a terminal without the protocol", false, "\x1b[2", 40ms, "4;5~",
         host::TerminalInput::unfinished_sequence_wait},
        {"Ctrl+Scroll Lock in the keyboard protocol", true, "\x1b[573", 150ms,
         "59;5u\x1b[57359;5:3u", host::TerminalInput::reply_wait},
    };
    // A round in which a busy machine kept this test from typing the rest until the program
    // had held the first piece as long as it does tells nothing of the gap: it is run again.
    constexpr int rounds = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool gap_tested = false;
        for (int round = 0; round < rounds && !gap_tested; ++round) {
            PtyHarness::Options terminal;
            terminal.answer_keyboard_query = c.keyboard_protocol;
            ProgramRun run({}, terminal);
            ASSERT_TRUE(run.shows(8, entry_prompt));
            if (c.keyboard_protocol) {
                ASSERT_TRUE(run.pty.wait_until([&](const VirtualTerminal&) {
                    return run.pty.output().find("\x1b[>31u") != std::string::npos;
                }));
            }
            const auto first_typed = std::chrono::steady_clock::now();
            run.pty.type(c.first_piece);
            // The first piece read and held, then the gap, whose length is what matters here.
            ASSERT_TRUE(run.pty.wait_for_keys_taken());
            std::this_thread::sleep_for(c.gap);
            run.pty.type(c.rest);
            if (std::chrono::steady_clock::now() - first_typed >= c.held) {
                continue;
            }
            gap_tested = true;
            // Ctrl+Break, and nothing typed into the entry.
            ASSERT_TRUE(run.shows(9, "Hit any key to return to system"));
            EXPECT_EQ(run.screen().row_text(8), std::string(entry_prompt) + "*Break*");
            run.pty.type("x");
            ASSERT_EQ(run.pty.wait_for_exit(), 0);
        }
        EXPECT_TRUE(gap_tested) << "in each of " << rounds << " rounds the rest came too late";
    }
}

}  // namespace
