/*
 * Runs a port trace in front of a simulated PIO and reads the trace file back. Accesses go through
 * the trace to the simulated ports, and each leaves a line in the file. Failures show in two
 * places: an unusable path when the trace is constructed, a failed write when it is flushed.
 */
#include "host/port_trace.h"

#include <gtest/gtest.h>

#include <string>

#include "host/startup_error.h"
#include "sim/simulated_pio.h"
#include "temp_file.h"

namespace {

TEST(PortTrace, OneDecimalLinePerAccessAppendedToTheFile) {
    TempFile file("earlier run\n");
    sim::SimulatedPio pio;
    {
        host::PortTrace trace(pio, file.path());
        trace.out(531, 136);
        trace.out(529, 128);
        trace.out(528, 7);
        trace.out(530, 12);
        // 28 is the 12 just written to port 530 plus 16, the acknowledge bit.
        EXPECT_EQ(trace.in(530), 28) << "the value read passes through";
        trace.out(530, 8);
        // 527 lies just below the block that starts at 528, yet its read is traced as well.
        EXPECT_EQ(trace.in(527), 0);
    }
    EXPECT_EQ(file.contents(),
              "earlier run\n"
              "out 531 136\n"
              "out 529 128\n"
              "out 528 7\n"
              "out 530 12\n"
              "in 530 28\n"
              "out 530 8\n"
              "in 527 0\n");
    EXPECT_EQ(pio.registers()[0], 7) << "the writes reach the ports behind the trace";
}

TEST(PortTrace, FlushWritesTheLinesOutWhileTheTraceIsOpen) {
    TempFile file;
    sim::SimulatedPio pio;
    host::PortTrace trace(pio, file.path());
    trace.out(531, 255);
    trace.in(530);
    EXPECT_EQ(file.contents(), "out 531 255\nin 530 0\n") << "each line is in the file at once";
    EXPECT_TRUE(trace.flush());
    EXPECT_EQ(file.contents(), "out 531 255\nin 530 0\n");
}

TEST(PortTrace, AFileThatCannotBeOpenedIsAStartupErrorNamingIt) {
    sim::SimulatedPio pio;
    const std::string path = testing::TempDir() + "no-such-folder/trace.txt";
    try {
        host::PortTrace trace(pio, path);
        FAIL() << "opened " << path;
    } catch (const host::StartupError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

TEST(PortTrace, AFailingWriteIsReportedByFlush) {
    sim::SimulatedPio pio;
    // /dev/full opens normally but refuses every write with "no space left", so the constructor
    // succeeds and only flush can tell.
    host::PortTrace trace(pio, "/dev/full");
    trace.out(531, 136);
    EXPECT_FALSE(trace.flush());
}

}  // namespace
