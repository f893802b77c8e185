// The harness itself, where a fault of it would pass for a fault of the program.

#include <gtest/gtest.h>

#include <string>

#include "pty_harness.h"

namespace {

// A program that ends at once, before it reads its input (an error at startup): the input
// the harness still writes goes into a pipe that nobody reads any more. More than a pipe
// holds, so that the write is still going on when the program ends.
TEST(PtyHarness, InputForAProgramThatEndedWithoutReadingItLeavesTheTestRunning) {
    const std::string input(1 << 20, '\r');
    const auto run =
        terminal_test::run_without_terminal({"/bin/sh", "-c", "echo ended; exit 3"}, input);
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_EQ(run.output, "ended\n");
}

}  // namespace
