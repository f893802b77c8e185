// The program on the comedi way, from the real binary in a pseudo-terminal: a device that is
// not there or not a comedi board stops it at start-up with one line, before the terminal
// is touched.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "support/emulated_command.h"

namespace {

using terminal_test::PtyHarness;

TEST(ComediProgram, ADeviceThatWillNotDoIsOneLineOnStandardErrorAndStatusTwo) {
    struct Case {
        std::vector<std::string> options;
        std::string message_part;
        bool answers_an_unknown_ioctl = false;
    };
    const Case cases[] = {
        {{"--io=comedi", "--comedi-device=/nonexistent"},
         "weichentest: no comedi device /nonexistent (comedi_open: No such file or directory)"},
        {{"--comedi-device=/dev/null", "--io=comedi", "--comedi-pio-base=768"},
         "weichentest: /dev/null is not a comedi device",
         true},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        if (c.answers_an_unknown_ioctl && test_support::under_emulator()) {
            skipped = true;
            continue;
        }
        PtyHarness pty;
        const termios before = pty.terminal_modes();
        std::vector<std::string> arguments = {terminal_test::program_path()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        pty.start(arguments);
        ASSERT_EQ(pty.wait_for_exit(), 2) << pty.output();
        EXPECT_EQ(pty.output().find('\x1b'), std::string::npos) << "no escape sequence was sent";
        EXPECT_TRUE(pty.output().starts_with(c.message_part)) << pty.output();
        EXPECT_NE(pty.output().find("--comedi-device"), std::string::npos) << pty.output();
        EXPECT_EQ(std::count(pty.output().begin(), pty.output().end(), '\n'), 1) << pty.output();
        EXPECT_TRUE(terminal_test::same_modes(pty.terminal_modes(), before));
    }
    if (skipped) {
        GTEST_SKIP() << "/dev/null: " << test_support::unknown_ioctl_skip;
    }
}

}  // namespace
