// The bash completion (weichentest.bash-completion) run by bash itself: the options it offers
// are those the program takes, and the values of --io and the device options are there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "pty_harness.h"
#include "support/test_locations.h"

namespace {

using terminal_test::PtyHarness;
using terminal_test::run_without_terminal;

const std::string completion_file =
    std::string(test_support::source_dir) + "/weichentest.bash-completion";

// A device folder of the test's own: two comedi devices, two GPIO chips and another node.
class DeviceFolder {
  public:
    DeviceFolder() {
        std::string name = testing::TempDir() + "weichentest-devices-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder";
        }
        path_ = name;
        for (const char* node : {"comedi0", "comedi1", "gpiochip0", "gpiochip2", "null"}) {
            std::ofstream(path_ + "/" + node).put('\n');
        }
    }
    ~DeviceFolder() { std::filesystem::remove_all(path_); }
    DeviceFolder(const DeviceFolder&) = delete;
    DeviceFolder& operator=(const DeviceFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string quoted_for_shell(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The replies of the completion for the words as bash has split them (the last is the one
// being completed), sorted and each on a line.
std::string replies_for(const std::vector<std::string>& words, const std::string& devices) {
    std::string script = "source " + quoted_for_shell(completion_file) +
                         " && _weichentest_devices=" + quoted_for_shell(devices) +
                         " && COMP_WORDS=(weichentest";
    for (const std::string& word : words) {
        script += " " + quoted_for_shell(word);
    }
    script += ") && COMP_CWORD=" + std::to_string(words.size()) +
              " && _weichentest && printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
    const auto result =
        run_without_terminal({"/bin/bash", "--norc", "--noprofile", "-c", script}, "");
    EXPECT_EQ(result.exit_status, 0) << result.output;
    return result.output;
}

std::string lines(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    std::string text;
    for (const std::string& item : items) {
        text += item + "\n";
    }
    return text.empty() ? "\n" : text;
}

TEST(BashCompletion, OffersEveryOptionTheProgramTakes) {
    const DeviceFolder devices;
    std::vector<std::string> all;
    for (const cli::OptionSyntax& option : cli::options_taken()) {
        // A name that wants a value comes with its "=".
        const std::string offered = "--" + std::string(option.name) +
                                    (option.value == cli::OptionValue::required ? "=" : "");
        all.push_back(offered);
        EXPECT_EQ(replies_for({"--" + std::string(option.name)}, devices.path()), lines({offered}));
    }
    EXPECT_EQ(replies_for({""}, devices.path()), lines(all));
    EXPECT_EQ(replies_for({"--simulate", "-"}, devices.path()), lines(all));
}

TEST(BashCompletion, OffersTheValuesOfTheWaysAndDevices) {
    const DeviceFolder devices;
    const std::string& dir = devices.path();
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> replies;
    };
    const std::vector<Case> cases = {
        // bash breaks "--io=d" into "--io" "=" "d".
        {{"--io", "=", ""}, {"comedi", "devport", "direct", "gpio", "sim"}},
        {{"--io", "=", "d"}, {"devport", "direct"}},
        {{"--io", "d"}, {"devport", "direct"}},
        {{"--i", "=", "s"}, {"sim"}},
        {{"--io", "=", "x"}, {}},
        // Where "=" breaks no word, the whole word.
        {{"--io=co"}, {"--io=comedi"}},
        {{"--comedi-device", "=", ""}, {dir + "/comedi0", dir + "/comedi1"}},
        {{"--comedi-d", ""}, {dir + "/comedi0", dir + "/comedi1"}},
        {{"--comedi-device=" + dir + "/comedi1"}, {"--comedi-device=" + dir + "/comedi1"}},
        {{"--gpio-chip", "=", ""},
         {"gpiochip0", "gpiochip2", dir + "/gpiochip0", dir + "/gpiochip2"}},
        {{"--gpio-chip", "gpiochip2"}, {"gpiochip2"}},
        // A path of another device is completed as any file name.
        {{"--comedi-device", "=", dir + "/n"}, {dir + "/null"}},
        {{"--trace", "=", dir + "/comedi"}, {dir + "/comedi0", dir + "/comedi1"}},
        {{"--printer", dir + "/gpio"}, {dir + "/gpiochip0", dir + "/gpiochip2"}},
        // Numbers, lines and seconds have nothing to offer.
        {{"--sim-pio-base", "=", ""}, {}},
        {{"--gpio-lines", "4"}, {}},
        {{"--step-every", "="}, {}},
        // A value as the next word is a value whatever it begins with.
        {{"--trace", "--sc"}, {}},
        {{"--scan", "--sc"}, {"--scan"}},
        {{"--simulate", "--st"}, {"--step-every="}},
        // After "--" the program takes nothing.
        {{"--", "--s"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replies_for(c.words, dir), lines(c.replies)) << c.words.front();
    }
}

// Interactive bash in a terminal, with the completion loaded as bash-completion loads it:
// Tab completes the way and the one comedi device there is.
TEST(BashCompletion, TabCompletesInAnInteractiveShell) {
    const DeviceFolder devices;
    ASSERT_EQ(::unlink((devices.path() + "/comedi1").c_str()), 0);
    PtyHarness shell({.columns = 200,
                      .environment = {{"LC_ALL", "C.UTF-8"},
                                      {"TERM", "xterm-256color"},
                                      {"PS1", "$ "},
                                      {"INPUTRC", "/dev/null"},
                                      {"HISTFILE", "/dev/null"}}});
    shell.start({"/bin/bash", "--norc", "--noprofile", "-i"});
    // Row 3 shows the line, the cursor after it (and after the space that ends a word).
    const auto line_is = [&shell](const std::string& line, int spaces_after) {
        return shell.wait_until([&](const terminal_test::VirtualTerminal& screen) {
            return screen.row_text(3) == line &&
                   screen.cursor().column == static_cast<int>(line.size()) + 1 + spaces_after;
        });
    };
    // Keys typed before bash reads the terminal itself would be echoed by the terminal.
    ASSERT_TRUE(shell.wait_for_text(1, "$"));
    shell.type("cd " + quoted_for_shell(devices.path()) + "; source " +
               quoted_for_shell(completion_file) + "; _weichentest_devices=$PWD; echo loaded\r");
    ASSERT_TRUE(shell.wait_for_text(3, "$")) << shell.screen().row_text(2);
    EXPECT_EQ(shell.screen().row_text(2), "loaded");
    shell.type("weichentest --simul\t--io=g\t--comedi-dev\t");
    EXPECT_TRUE(line_is("$ weichentest --simulate --io=gpio --comedi-device=", 0))
        << shell.screen().row_text(3);
    shell.type("\t");
    EXPECT_TRUE(line_is(
        "$ weichentest --simulate --io=gpio --comedi-device=" + devices.path() + "/comedi0", 1))
        << shell.screen().row_text(3);
    shell.type(
        "\x15"
        "exit\r");  // Ctrl+U: the line taken away
    EXPECT_EQ(shell.wait_for_exit(), 0) << shell.screen().row_text(4);
}

}  // namespace
