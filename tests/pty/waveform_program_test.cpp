// The waveform of a whole run of the program, as the workshop opens it: sigrok reads it,
// its lines agree with the trace of the same run at every step, the wait for a card that
// does not answer is there look by look, and a waveform that is lost ends the run as a lost
// trace does.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "support/test_locations.h"
#include "support/vcd_reader.h"

namespace {

using terminal_test::run_without_terminal;

// A file name under the temporary folder, removed at the end.
class TempPath {
  public:
    explicit TempPath(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("weichentest-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::remove(path_);
    }
    ~TempPath() { std::filesystem::remove(path_); }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    std::string string() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A program on the PATH, as a shell finds it; empty when there is none.
std::string on_path(const std::string& name) {
    std::istringstream folders(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string path = folder + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return "";
}

struct TraceLine {
    bool out;
    int port;
    int value;
};

std::vector<TraceLine> read_trace(const std::string& text) {
    std::vector<TraceLine> lines;
    std::istringstream in(text);
    std::string direction;
    int port = 0;
    int value = 0;
    while (in >> direction >> port >> value) {
        lines.push_back({direction == "out", port, value});
    }
    return lines;
}

char bit_level(int value, int mask) {
    return (value & mask) != 0 ? '1' : '0';
}

// Three outputs switched, then Escape: 8 accesses for the reset and the first cycle, 5 for
// each cycle after it.
const std::string three_outputs = "\r\r\r\r\r\x1b";

// Debian's sigrok-cli, as PulseView reads the file: every signal a logic channel of its
// own, and as many rising edges of the write strobe as outputs were switched. The options
// are those a long waveform needs in PulseView too: idle time shortened to a microsecond.
TEST(WaveformProgram, SigrokReadsEverySignalAndCountsTheWriteStrobes) {
    const std::string sigrok = on_path("sigrok-cli");
    ASSERT_FALSE(sigrok.empty()) << "sigrok-cli is not installed: .ci/install-deps tests";
    const TempPath waveform("session.vcd");
    const auto run = run_without_terminal(
        {terminal_test::program_path(), "--simulate", "--waveform=" + waveform.string()},
        three_outputs);
    ASSERT_EQ(run.exit_status, 0) << run.output;

    const std::string input = "vcd:compress=1000";
    const auto shown =
        run_without_terminal({sigrok, "-I", input, "-i", waveform.string(), "--show"}, "");
    EXPECT_EQ(shown.exit_status, 0) << shown.output;
    EXPECT_NE(shown.output.find("Channels: 22\n"), std::string::npos) << shown.output;
    const support::Vcd vcd = support::read_vcd(contents(waveform.string()));
    for (const std::string& signal : vcd.signals) {
        const std::string name = signal.substr(signal.find('.') + 1);
        EXPECT_NE(shown.output.find("- " + name + ": logic\n"), std::string::npos)
            << name << " in " << shown.output;
    }

    for (const auto& [line, edges] :
         {std::pair{std::string("write_strobe"), 3}, std::pair{std::string("read_strobe"), 0},
          std::pair{std::string("bus_reset"), 1}}) {
        const auto counted = run_without_terminal(
            {sigrok, "-I", input, "-i", waveform.string(), "-P",
             "counter:data=" + line + ":data_edge=rising", "-A", "counter=edge_count"},
            "");
        EXPECT_EQ(counted.exit_status, 0) << counted.output;
        EXPECT_EQ(terminal_test::occurrences(counted.output, "counter-1: "),
                  static_cast<std::size_t>(edges))
            << line << ": " << counted.output;
        if (edges > 0) {
            EXPECT_NE(counted.output.find("counter-1: " + std::to_string(edges) + "\n"),
                      std::string::npos)
                << line << ": " << counted.output;
        }
    }
}

// The trace and the waveform of one run tell the same: one time step per port access, in
// the trace's order, each showing on the bus lines what its line of the trace says, and at
// every strobe the address and the data the trace put out before it. The test's run
// writes; the scan reads, through port A as an input.
TEST(WaveformProgram, AtEveryStrobeTheBusShowsWhatTheTraceSays) {
    struct Case {
        std::string name;
        std::vector<std::string> options;
        std::string keys;
        int exit_status;
        int write_strobes;
        int read_strobes;
    };
    const std::vector<Case> cases = {
        {"test", {"--simulate", "--sim-ack-after=3"}, three_outputs, 0, 3, 0},
        {"scan", {"--simulate", "--scan", "--sim-card-address=252"}, "", 0, 0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempPath trace_file(c.name + ".trace");
        const TempPath waveform_file(c.name + ".vcd");
        std::vector<std::string> arguments = {terminal_test::program_path(),
                                              "--trace=" + trace_file.string(),
                                              "--waveform=" + waveform_file.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = run_without_terminal(arguments, c.keys);
        ASSERT_EQ(run.exit_status, c.exit_status) << run.output;

        const std::vector<TraceLine> trace = read_trace(contents(trace_file.string()));
        const support::Vcd vcd = support::read_vcd(contents(waveform_file.string()));
        ASSERT_EQ(vcd.steps.size(), trace.size()) << "one step per port access, none while idle";
        support::VcdLevels levels(vcd);
        std::optional<int> address;
        std::optional<int> data;
        int write_strobes = 0;
        int read_strobes = 0;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const TraceLine& line = trace[i];
            const support::VcdStep& step = vcd.steps[i];
            const char write_strobe_before = levels["card_bus.write_strobe"];
            const char read_strobe_before = levels["card_bus.read_strobe"];
            levels.apply(step);
            SCOPED_TRACE("access " + std::to_string(i) + ": " + (line.out ? "out " : "in ") +
                         std::to_string(line.port) + " " + std::to_string(line.value));
            if (line.out && line.port == 528) {
                data = line.value;
            } else if (line.out && line.port == 529) {
                address = line.value;
                EXPECT_EQ(levels.bus("card_bus.address"), line.value);
            } else if (line.out && line.port == 530) {
                EXPECT_EQ(levels["card_bus.bus_reset"], bit_level(line.value, 1));
                EXPECT_EQ(levels["card_bus.read_strobe"], bit_level(line.value, 2));
                EXPECT_EQ(levels["card_bus.write_strobe"], bit_level(line.value, 4));
                EXPECT_EQ(levels["card_bus.idle"], bit_level(line.value, 8));
            } else if (line.out && line.port == 531) {
                EXPECT_EQ(levels["pio.port_a_input"], bit_level(line.value, 16));
                // The mode set clears port A's latch; as an input it drives nothing.
                data = (line.value & 16) != 0 ? std::nullopt : std::optional<int>(0);
            } else if (!line.out && line.port == 530) {
                EXPECT_EQ(step.value_of("card_bus.acknowledge"), bit_level(line.value, 16))
                    << "each look is a sample";
            } else if (!line.out && line.port == 528) {
                EXPECT_EQ(levels.bus("card_bus.data"), line.value) << "the byte read";
            }
            if (write_strobe_before != '1' && levels["card_bus.write_strobe"] == '1') {
                ++write_strobes;
                EXPECT_EQ(levels.bus("card_bus.address"), address);
                EXPECT_EQ(levels.bus("card_bus.data"), data);
                EXPECT_EQ(levels["pio.port_a_input"], '0');
            }
            if (read_strobe_before != '1' && levels["card_bus.read_strobe"] == '1') {
                ++read_strobes;
                EXPECT_EQ(levels.bus("card_bus.address"), address);
                EXPECT_EQ(levels["pio.port_a_input"], '1');
                EXPECT_EQ(levels["card_bus.data[0]"], 'z') << "the PIO card has let go";
            }
        }
        EXPECT_EQ(write_strobes, c.write_strobes);
        EXPECT_EQ(read_strobes, c.read_strobes);
    }
}

// A card that never answers: the first write cycle looks at the acknowledge 10001 times,
// each look a sample at 0, before the strobe ends and the fault stop ends the program.
TEST(WaveformProgram, AFaultStopShowsEveryLookAtTheAcknowledge) {
    const TempPath waveform_file("fault.vcd");
    const auto run =
        run_without_terminal({terminal_test::program_path(), "--simulate", "--sim-ack-after=0",
                              "--waveform=" + waveform_file.string()},
                             "\r\r\r");
    ASSERT_EQ(run.exit_status, 1) << run.output;
    const support::Vcd vcd = support::read_vcd(contents(waveform_file.string()));
    std::size_t step = 0;
    while (step < vcd.steps.size() && vcd.steps[step].value_of("card_bus.write_strobe") != '1') {
        ++step;
    }
    ASSERT_LT(step, vcd.steps.size()) << "a write strobe";
    int looks = 0;
    int looks_at_0 = 0;
    for (++step; step < vcd.steps.size(); ++step) {
        if (vcd.steps[step].value_of("card_bus.write_strobe") == '0') {
            break;
        }
        if (const auto acknowledge = vcd.steps[step].value_of("card_bus.acknowledge")) {
            ++looks;
            looks_at_0 += *acknowledge == '0' ? 1 : 0;
        }
    }
    EXPECT_EQ(looks, 10001);
    EXPECT_EQ(looks_at_0, 10001);
    ASSERT_LT(step, vcd.steps.size()) << "the strobe ends";
    EXPECT_EQ(vcd.steps[step].value_of("card_bus.idle"), std::nullopt) << "idle stayed high";
    EXPECT_EQ(step + 1, vcd.steps.size()) << "nothing after the fault stop";
}

// A waveform that cannot be written ends as a trace does: the test goes on, one line on
// stderr names the file, and the status 3 stands only where the run would have ended 0.
TEST(WaveformProgram, ALostWaveformIsReportedAtTheEnd) {
    struct Case {
        std::vector<std::string> options;
        std::string keys;
        int exit_status;
        std::string output;
    };
    const std::string full_waveform =
        "weichentest: the waveform file /dev/full is incomplete: No space left on device; 0 of ";
    const std::vector<Case> cases = {
        {{"--waveform=/dev/full"}, "\r\r\r\x1b", 3, full_waveform + "8 port accesses reached it\n"},
        {{"--waveform=/dev/full", "--trace=/dev/full"},
         "\r\r\r\x1b",
         3,
         "weichentest: the trace file /dev/full is incomplete: No space left on device; 0 of 8 "
         "lines reached it\n" +
             full_waveform + "8 port accesses reached it\n"},
        {{"--waveform=/dev/full", "--sim-ack-after=0"},
         "\r\r\r",
         1,
         "\a" + full_waveform + "10008 port accesses reached it\n"},  // after the fault's bell
        {{"--waveform=/dev/full", "--scan"}, "", 3, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {terminal_test::program_path(), "--simulate"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = run_without_terminal(arguments, c.keys);
        EXPECT_EQ(run.exit_status, c.exit_status) << c.options[0] << ": " << run.output;
        if (!c.output.empty()) {
            EXPECT_EQ(run.output, c.output);
        } else {
            EXPECT_NE(run.output.find("card address 128 answers"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(full_waveform), std::string::npos) << run.output;
        }
    }
}

// A reader that takes the first bytes and leaves: the card fault of a card that never
// answers is still what the program ends with, and the waveform's loss is told.
TEST(WaveformProgram, AReaderThatLeavesEndsTheWaveformNotTheTest) {
    const TempPath fifo("waveform-fifo");
    ASSERT_EQ(::mkfifo(fifo.string().c_str(), 0600), 0);
    terminal_test::ReaderThatLeaves leaving_reader(fifo.string());
    const auto run = run_without_terminal({terminal_test::program_path(), "--simulate",
                                           "--sim-ack-after=0", "--waveform=" + fifo.string()},
                                          "\r\r\r");
    leaving_reader.join();
    EXPECT_EQ(run.exit_status, 1) << run.output;
    EXPECT_NE(run.output.find("weichentest: the waveform file " + fifo.string() +
                              " is incomplete: Broken pipe; "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(" of 10008 port accesses reached it\n"), std::string::npos)
        << run.output;
}

// What would spoil the waveform or another file is refused before the terminal is taken.
TEST(WaveformProgram, AWaveformThatCannotBeWrittenIsAStartupError) {
    const TempPath shared("shared");
    std::ofstream(shared.string()) << "out 531 136\n";
    const TempPath unread("unread-fifo");
    ASSERT_EQ(::mkfifo(unread.string().c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> options;
        std::string output;
    };
    const std::vector<Case> cases = {
        {{"--trace=" + shared.string(), "--waveform=" + shared.string()},
         "weichentest: the trace and the waveform would both go to " + shared.string() +
             ": give each a file of its own\n"},
        {{"--waveform=" + unread.string()},
         "weichentest: the waveform FIFO " + unread.string() +
             " has no reader: start the program that reads it first\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {terminal_test::program_path(), "--simulate"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = run_without_terminal(arguments, "\r\r\r\x1b");
        EXPECT_EQ(run.exit_status, 2) << run.output;
        EXPECT_EQ(run.output, c.output);
    }
    EXPECT_EQ(contents(shared.string()), "out 531 136\n") << "the trace's file is kept";
}

// The README's picture of a write cycle is drawn from a real waveform by the script kept
// beside it: the cycle of a card that answers on its third look, with a dot for each look.
TEST(WaveformProgram, TheReadmePictureIsDrawnFromARealWaveform) {
    const std::string python = on_path("python3");
    ASSERT_FALSE(python.empty()) << "python3 is not installed: .ci/install-deps tests";
    const TempPath waveform("picture.vcd");
    const auto run = run_without_terminal({terminal_test::program_path(), "--simulate",
                                           "--sim-ack-after=3", "--waveform=" + waveform.string()},
                                          "\r\r\r\x1b");
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const std::string source = test_support::source_dir;
    const auto drawn =
        run_without_terminal({python, source + "/doc/draw-write-cycle", waveform.string()}, "");
    ASSERT_EQ(drawn.exit_status, 0) << drawn.output;
    EXPECT_TRUE(drawn.output.starts_with("<svg ")) << drawn.output;
    EXPECT_EQ(terminal_test::occurrences(drawn.output, "<circle "), 3U) << "three looks";
    EXPECT_NE(drawn.output.find(">80</text>"), std::string::npos) << "the address 128";
    EXPECT_NE(drawn.output.find(">01</text>"), std::string::npos) << "output 1's mask";
    // The picture in the README shows the same rows as the script draws today.
    const std::string committed = contents(source + "/doc/write-cycle.svg");
    for (const std::string row : {"bus_reset", "read_strobe", "write_strobe", "idle", "acknowledge",
                                  "data[7:0]", "address[7:0]"}) {
        EXPECT_NE(drawn.output.find(">" + row + "</text>"), std::string::npos) << row;
        EXPECT_NE(committed.find(">" + row + "</text>"), std::string::npos) << row;
    }
}

}  // namespace
