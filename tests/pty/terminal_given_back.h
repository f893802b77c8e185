#pragma once

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "pty_harness.h"

namespace terminal_test {

// The terminal as a person finds it after the program: the modes as before, autowrap on
// again (a long line wraps), plain colours, the cursor shown, the main screen.
inline void expect_terminal_given_back(PtyHarness& pty, const termios& before) {
    EXPECT_TRUE(same_modes(pty.terminal_modes(), before));
    EXPECT_TRUE(pty.screen().cursor().visible);
    EXPECT_FALSE(pty.screen().alternate_screen());
    const std::string line = "\x1b[20;1H" + std::string(85, 'w');
    ASSERT_EQ(::write(pty.terminal_side(), line.data(), line.size()),
              static_cast<ssize_t>(line.size()));
    pty.take_output(std::chrono::milliseconds(100));
    EXPECT_EQ(pty.screen().row_text(21), "wwwww") << "autowrap on again";
    const auto cell = pty.screen().cell(20, 1);
    EXPECT_EQ(cell.foreground, -1) << "colours reset";
    EXPECT_EQ(cell.background, -1);
    EXPECT_FALSE(cell.blink);
}

}  // namespace terminal_test
