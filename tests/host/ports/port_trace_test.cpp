#include "host/ports/port_trace.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "card/recording_ports.h"
#include "child_process.h"
#include "fifo.h"
#include "host/process/startup_error.h"
#include "host/process/unique_fd.h"
#include "output_host.h"
#include "sim/simulated_pio.h"
#include "support/never_made.h"
#include "temp_file.h"

namespace {

using namespace std::chrono_literals;

// A patience that lets a test see a reader that took nothing without waiting long.
constexpr auto short_patience = 20ms;

TEST(PortTrace, OneDecimalLinePerAccessAppendedToTheFile) {
    TempFile file("earlier run\n");
    sim::SimulatedPio pio;
    OutputHost host;
    {
        host::PortTrace trace = host.trace(pio, file.path());
        trace.out(531, 136);
        trace.out(529, 128);
        trace.out(528, 7);
        trace.out(530, 12);
        EXPECT_EQ(trace.in(530), 28) << "the value read passes through";
        trace.out(530, 8);
        EXPECT_EQ(trace.in(527), 255) << "nothing answers below the PIO card";
        EXPECT_EQ(trace.loss_report(), std::nullopt);
    }
    EXPECT_EQ(file.contents(),
              "earlier run\n"
              "out 531 136\n"
              "out 529 128\n"
              "out 528 7\n"
              "out 530 12\n"
              "in 530 28\n"
              "out 530 8\n"
              "in 527 255\n");
    EXPECT_EQ(pio.registers()[0], 7) << "the writes reach the ports behind the trace";
}

TEST(PortTrace, FlushWritesTheLinesOutWhileTheTraceIsOpen) {
    TempFile file;
    sim::SimulatedPio pio;
    OutputHost host;
    host::PortTrace trace = host.trace(pio, file.path());
    trace.out(531, 255);
    trace.in(530);
    EXPECT_EQ(file.contents(), "out 531 255\nin 530 0\n") << "each line is in the file at once";
    EXPECT_TRUE(trace.flush());
    EXPECT_EQ(file.contents(), "out 531 255\nin 530 0\n");
}

TEST(PortTrace, AFileThatCannotBeOpenedIsAStartupErrorNamingIt) {
    const std::string path = testing::TempDir() + "no-such-folder/trace.txt";
    try {
        host::open_trace_file(path);
        FAIL() << "opened " << path;
    } catch (const host::StartupError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

TEST(PortTrace, AFailingWriteIsReportedByFlush) {
    sim::SimulatedPio pio;
    OutputHost host;
    host::PortTrace trace = host.trace(pio, "/dev/full");
    trace.out(531, 136);
    EXPECT_FALSE(trace.flush());
}

// The trace is opened before the terminal is taken, so that whatever is wrong with it is a
// start-up error: a FIFO that nobody reads would otherwise hold the start for good, and a
// name under /dev that is not there would become a file hiding the device.
TEST(PortTrace, ATargetThatCannotTakeTheTraceIsAStartupErrorThatSaysWhatToDo) {
    Fifo fifo;
    const support::NeverMade missing_device("/dev/weichentest-no-such-trace-" +
                                            std::to_string(::getpid()));
    struct Case {
        std::string path;
        std::string message_part;
    };
    for (const Case& c : {Case{fifo.path(), "has no reader: start the program that reads it"},
                          Case{missing_device.string(), "nothing is made under /dev"}}) {
        try {
            host::open_trace_file(c.path);
            ADD_FAILURE() << "opened " << c.path;
        } catch (const host::StartupError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
        }
    }
    EXPECT_FALSE(missing_device.exists());
}

// The report at the end names the file, the failure and the lines that reached it; the
// trace stops at the first failure and the card test goes on.
TEST(PortTrace, AFailureStopsTheTraceAndIsReportedWithTheLinesThatReachedIt) {
    sim::SimulatedPio pio;
    RecordingPorts ports(pio);
    OutputHost host;
    host::PortTrace trace = host.trace(ports, "/dev/full");
    trace.out(531, 136);
    trace.out(528, 5);
    EXPECT_EQ(ports.accesses(), (std::vector{out(531, 136), out(528, 5)}))
        << "the ports still get every access";
    trace.finish();
    EXPECT_EQ(trace.loss_report(),
              "the trace file /dev/full is incomplete: No space left on device; 0 of 2 lines "
              "reached it");
}

// A disk that fills in the middle of a line (here the file size limit, which refuses a
// write the same way): the line cut off does not count as having reached the file.
TEST(PortTrace, AFileThatFillsUpInTheMiddleOfALine) {
    TempFile file;
    const std::string answer = in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        const rlimit limit{.rlim_cur = 20, .rlim_max = RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        sim::SimulatedPio pio;
        OutputHost host;
        host::PortTrace trace = host.trace(pio, file.path());
        trace.out(531, 136);  // 12 bytes
        trace.out(530, 1);    // 10 bytes: cut off after 8
        trace.out(530, 8);
        trace.finish();
        return trace.loss_report().value_or("no loss");
    });
    EXPECT_EQ(answer, "the trace file " + file.path() +
                          " is incomplete: File too large; 1 of 3 lines reached it");
    EXPECT_EQ(file.contents(), "out 531 136\nout 530 ");
}

// At the end the trace file must still be under its name: lines that went to a file
// removed, renamed or replaced meanwhile are where nobody will look for them. A FIFO's
// lines went to its reader and a device's to the device, whatever their names lead to.
TEST(PortTrace, ATraceNoLongerUnderItsNameAtTheEndIsLost) {
    const std::string folder = testing::TempDir();
    const std::string moved = folder + "weichentest-moved-" + std::to_string(::getpid());
    const std::string link = folder + "weichentest-link-" + std::to_string(::getpid());
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> meanwhile;
        bool lost;
    };
    const Case cases[] = {
        {"left alone", [](const std::string&) {}, false},
        {"written to by others too",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "note\n"; }, false},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, true},
        {"renamed", [&](const std::string& path) { std::filesystem::rename(path, moved); }, true},
        {"replaced by a new file",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::ofstream(path) << "out 531 136\nout 530 1\n";
         },
         true},
        {"replaced by a rename over it",
         [&](const std::string& path) {
             std::ofstream(moved) << "";
             std::filesystem::rename(moved, path);
         },
         true},
    };
    for (const Case& c : cases) {
        TempFile file;
        sim::SimulatedPio pio;
        OutputHost host;
        host::PortTrace trace = host.trace(pio, file.path());
        trace.out(531, 136);
        c.meanwhile(file.path());
        trace.out(530, 1);
        trace.finish();
        if (c.lost) {
            EXPECT_EQ(trace.loss_report(), "the trace file " + file.path() +
                                               " is incomplete: it was removed, renamed or "
                                               "replaced during the run; 0 of 2 lines reached it")
                << c.what;
        } else {
            EXPECT_EQ(trace.loss_report(), std::nullopt) << c.what;
        }
        std::filesystem::remove(moved);
    }

    // A link to the trace file is followed, as the open followed it.
    TempFile file;
    std::filesystem::remove(link);
    std::filesystem::create_symlink(file.path(), link);
    {
        sim::SimulatedPio pio;
        OutputHost host;
        host::PortTrace trace = host.trace(pio, link);
        trace.out(531, 136);
        trace.finish();
        EXPECT_EQ(trace.loss_report(), std::nullopt) << "a link to the file";
    }
    std::filesystem::remove(link);

    Fifo fifo;
    host::UniqueFd reader = fifo.reader();
    sim::SimulatedPio pio;
    OutputHost host;
    host::PortTrace trace = host.trace(pio, fifo.path());
    trace.out(531, 136);
    std::filesystem::remove(fifo.path());
    trace.finish();
    EXPECT_EQ(read_available(reader.get()), "out 531 136\n");
    EXPECT_EQ(trace.loss_report(), std::nullopt) << "a FIFO removed";
}

// SIGPIPE is ignored while the program runs: a reader that left is a failed write.
TEST(PortTrace, AFifoWhoseReaderLeaves) {
    Fifo fifo;
    host::UniqueFd reader = fifo.reader();
    sim::SimulatedPio pio;
    RecordingPorts ports(pio);
    OutputHost host;
    host::PortTrace trace = host.trace(ports, fifo.path());
    trace.out(531, 136);
    EXPECT_EQ(read_available(reader.get()), "out 531 136\n");
    reader.reset();
    trace.out(528, 9);
    trace.out(530, 8);
    EXPECT_EQ(ports.accesses().size(), 3U);
    EXPECT_FALSE(trace.flush());
    EXPECT_EQ(trace.loss_report(), "the trace file " + fifo.path() +
                                       " is incomplete: Broken pipe; 1 of 3 lines reached it");
}

// A reader that stops reading holds the program no longer than the patience; what it took
// before counts.
TEST(PortTrace, AFifoWhoseReaderStopsReading) {
    Fifo fifo;
    host::UniqueFd reader = fifo.reader();
    sim::SimulatedPio pio;
    RecordingPorts ports(pio);
    OutputHost host;
    host::PortTrace trace = host.trace(ports, fifo.path(), short_patience);
    trace.out(531, 136);
    fifo.fill();
    trace.out(528, 9);
    trace.out(530, 8);
    EXPECT_EQ(ports.accesses().size(), 3U);
    EXPECT_EQ(trace.loss_report(), "the trace file " + fifo.path() +
                                       " is incomplete: its reader took nothing for 1 s; 1 of 3 "
                                       "lines reached it");
}

// While the reader lags, a signal (Ctrl+Break from outside, a key on the terminal) lets the
// flow go on to its break check; the line is held and goes out when the reader catches up.
TEST(PortTrace, TheWaitForALaggingReaderGivesWayAndHoldsTheLine) {
    Fifo fifo;
    host::UniqueFd reader = fifo.reader();
    sim::SimulatedPio pio;
    RecordingPorts ports(pio);
    OutputHost host;
    host::PortTrace trace = host.trace(ports, fifo.path());
    fifo.fill();
    ::raise(SIGINT);
    trace.out(528, 3);
    EXPECT_EQ(ports.accesses(), std::vector{out(528, 3)}) << "the access was made";
    EXPECT_TRUE(host.signals.take(SIGINT));
    std::string got = read_available(reader.get());
    EXPECT_TRUE(trace.flush());
    got += read_available(reader.get());
    EXPECT_TRUE(got.ends_with("xout 528 3\n"));
    EXPECT_EQ(trace.loss_report(), std::nullopt);
}

// At the end the held lines are waited for: a signal that ends nothing (here a resize of
// the window) does not cut that wait short, and a reader that catches up gets them all.
TEST(PortTrace, TheLastWaitOutlastsSignalsThatEndNothing) {
    Fifo fifo;
    const host::UniqueFd reader = fifo.reader();
    sim::SimulatedPio pio;
    OutputHost host;
    host::PortTrace trace = host.trace(pio, fifo.path());
    fifo.fill();
    ::raise(SIGINT);
    trace.out(528, 3);  // held
    EXPECT_TRUE(host.signals.take(SIGINT));
    ::raise(SIGWINCH);
    std::string got;
    std::atomic<bool> finished{false};
    std::thread catching_up([&] {
        while (!finished) {
            pollfd readable{reader.get(), POLLIN, 0};
            ::poll(&readable, 1, 100);
            got += read_available(reader.get());
        }
    });
    trace.finish();
    finished = true;
    catching_up.join();
    got += read_available(reader.get());
    EXPECT_EQ(trace.loss_report(), std::nullopt);
    EXPECT_TRUE(got.ends_with("xout 528 3\n"));
    EXPECT_TRUE(host.signals.take(SIGWINCH));
}

// At the end the held lines are waited for, but an ending signal cuts that short: they are
// lost, and the report says so.
TEST(PortTrace, AnEndingSignalCutsTheLastWaitShort) {
    Fifo fifo;
    host::UniqueFd reader = fifo.reader();
    sim::SimulatedPio pio;
    OutputHost host;
    host::PortTrace trace = host.trace(pio, fifo.path());
    fifo.fill();
    ::raise(SIGINT);
    trace.out(528, 3);  // held
    EXPECT_TRUE(host.signals.take(SIGINT));
    ::raise(SIGTERM);
    trace.finish();
    EXPECT_EQ(trace.loss_report(),
              "the trace file " + fifo.path() +
                  " is incomplete: the program ended before its reader took the last lines; 0 "
                  "of 1 lines reached it");
    EXPECT_TRUE(host.signals.take(SIGTERM));
}

}  // namespace
