// The waveform between the card bus and the ports: every access passes, timed on the
// host's clock, and the file it goes to is opened, emptied and lost as the operator expects.

#include "host/ports/port_waveform.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "card/recording_ports.h"
#include "fifo.h"
#include "host/ports/port_trace.h"
#include "host/process/startup_error.h"
#include "sim/simulated_pio.h"
#include "support/vcd_reader.h"
#include "temp_file.h"

namespace {

using namespace std::chrono_literals;

// A clock the test sets; the files here always take their bytes at once.
class SetClock final : public host::OutputWaiter {
  public:
    console::Instant now() const override { return time; }
    host::OutputWait wait_writable(int, std::optional<console::Instant>, host::GiveWay) override {
        return host::OutputWait::ready;
    }
    console::Instant time{0};
};

struct WaveformRun {
    SetClock clock;
    int targets_asked = 0;

    host::PortWaveform waveform(card::PortIo& ports, const std::string& path) {
        return host::PortWaveform(ports, path, host::open_waveform_file(path, host::UniqueFd{}),
                                  clock, "weichentest 9.9", [this] {
                                      ++targets_asked;
                                      return host::WaveformTarget{.pio_base = 528,
                                                                  .card_address = 128};
                                  });
    }
};

TEST(PortWaveform, PassesEveryAccessOnAndTimesItOnTheClock) {
    TempFile file("an earlier run's waveform\n");
    sim::SimulatedPio pio;
    RecordingPorts ports(pio);
    WaveformRun run;
    {
        host::PortWaveform waveform = run.waveform(ports, file.path());
        run.clock.time = 7'000'000ns;
        waveform.out(531, 136);
        waveform.out(529, 128);
        run.clock.time += 250ns;
        waveform.out(530, 12);
        run.clock.time += 1s;
        EXPECT_EQ(waveform.in(530), 28) << "the value read passes through";
        EXPECT_TRUE(waveform.record().flush());
        EXPECT_EQ(waveform.record().loss_report(), std::nullopt);
    }
    EXPECT_EQ(ports.accesses(),
              (std::vector{out(531, 136), out(529, 128), out(530, 12), in(530, 28)}));
    EXPECT_EQ(run.targets_asked, 1) << "the run's base and card, asked at the first access";
    const support::Vcd vcd = support::read_vcd(file.contents());
    ASSERT_EQ(vcd.steps.size(), 4U) << "the earlier file is replaced";
    EXPECT_EQ(vcd.steps[1].time, 1) << "the same clock time: a nanosecond on";
    EXPECT_EQ(vcd.steps[2].time, 250);
    EXPECT_EQ(vcd.steps[3].time, 1'000'000'250);
    EXPECT_EQ(vcd.steps[3].value_of("card_bus.acknowledge"), '1');
    EXPECT_EQ(vcd.version, "weichentest 9.9");
    EXPECT_FALSE(vcd.date.empty());
}

// The waveform goes out in blocks while the card is busy, so what it holds stays bounded
// however long the program polls without waiting for a key.
TEST(PortWaveform, ALongCycleGoesOutInBlocksWithoutWaitingForAFlush) {
    TempFile file;
    sim::SimulatedPio pio({.ack_after = 0});
    WaveformRun run;
    host::PortWaveform waveform = run.waveform(pio, file.path());
    waveform.out(531, 136);
    for (int look = 0; look < 20000; ++look) {
        run.clock.time += 1us;
        waveform.in(530);
    }
    EXPECT_GT(std::filesystem::file_size(file.path()), host::PortWaveform::block_size);
    EXPECT_LT(waveform.record().held(), host::PortWaveform::block_size);
}

// As for the trace: the first failure ends the waveform, and the report counts the port
// accesses that reached the file.
TEST(PortWaveform, AFullDiskIsReportedInPortAccesses) {
    sim::SimulatedPio pio;
    WaveformRun run;
    host::PortWaveform waveform = run.waveform(pio, "/dev/full");
    waveform.out(531, 136);
    waveform.out(530, 1);
    waveform.in(530);
    EXPECT_FALSE(waveform.record().flush());
    waveform.out(530, 8);
    waveform.record().finish();
    EXPECT_EQ(waveform.record().loss_report(),
              "the waveform file /dev/full is incomplete: No space left on device; 0 of 4 port "
              "accesses reached it");
}

// A waveform on the trace's own file would spoil both: refused before the file is emptied,
// whatever name it goes by.
TEST(PortWaveform, TheTracesFileIsRefusedAndKept) {
    TempFile trace_file("out 531 136\n");
    const std::string link = trace_file.path() + ".vcd";
    ASSERT_EQ(::link(trace_file.path().c_str(), link.c_str()), 0);
    const host::UniqueFd trace = host::open_trace_file(trace_file.path());
    for (const std::string& path : {trace_file.path(), link}) {
        try {
            host::open_waveform_file(path, trace);
            ADD_FAILURE() << "opened " << path;
        } catch (const host::StartupError& error) {
            EXPECT_EQ(std::string(error.what()), "the trace and the waveform would both go to " +
                                                     path + ": give each a file of its own");
        }
    }
    EXPECT_EQ(trace_file.contents(), "out 531 136\n");
    ::unlink(link.c_str());
    EXPECT_NO_THROW(host::open_waveform_file("/dev/null", host::open_trace_file("/dev/null")))
        << "a device may take both";
}

// The removal check of the trace holds for the waveform's file too: accesses recorded in a
// file that its name no longer leads to are where nobody will look for them. The name is
// outside text, shown escaped.
TEST(PortWaveform, AWaveformNoLongerUnderItsNameAtTheEndIsLostWhole) {
    const std::string name = "weichentest-\x1b[2J-" + std::to_string(::getpid()) + ".vcd";
    const std::string path = testing::TempDir() + name;
    const std::string moved = path + ".moved";
    sim::SimulatedPio pio;
    WaveformRun run;
    host::PortWaveform waveform = run.waveform(pio, path);
    waveform.out(531, 136);
    waveform.out(530, 1);
    EXPECT_TRUE(waveform.record().flush());
    std::filesystem::rename(path, moved);
    waveform.record().finish();
    EXPECT_EQ(waveform.record().loss_report(),
              "the waveform file " + testing::TempDir() + "weichentest-\\x1B[2J-" +
                  std::to_string(::getpid()) +
                  ".vcd is incomplete: it was removed, renamed or replaced during the run; 0 of 2 "
                  "port accesses reached it");
    std::ostringstream moved_contents;
    moved_contents << std::ifstream(moved, std::ios::binary).rdbuf();
    EXPECT_EQ(support::read_vcd(moved_contents.str()).steps.size(), 2U) << "it reached the file";
    std::filesystem::remove(moved);
}

TEST(PortWaveform, AFileThatCannotBeOpenedIsAStartupErrorNamingTheWaveform) {
    Fifo fifo;
    const std::string no_folder = testing::TempDir() + "no-such-folder/session.vcd";
    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c :
         {Case{fifo.path(), "the waveform FIFO " + fifo.path() +
                                " has no reader: start the program that reads it first"},
          Case{no_folder, "cannot open the waveform file " + no_folder +
                              " (No such file or directory): name a file you may write"},
          Case{no_folder + "\x1b[2J", "cannot open the waveform file " + no_folder +
                                          "\\x1B[2J (No such file or directory): name a file "
                                          "you may write"}}) {
        try {
            host::open_waveform_file(c.path, host::UniqueFd{});
            ADD_FAILURE() << "opened " << c.path;
        } catch (const host::StartupError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
