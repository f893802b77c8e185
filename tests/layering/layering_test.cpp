// The layers as the build intends them: only host/ reaches the operating system, and every
// layer includes only itself and the layers below it. Read from the sources themselves, so
// an include that slips in fails here before it shapes the code.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_locations.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_root = test_support::source_dir;

// What each layer may include of the project, itself first.
const std::map<std::string, std::set<std::string>> allowed_layers = {
    {"console", {"console"}},
    {"card", {"card", "console"}},
    {"app", {"app", "card", "console"}},
    {"sim", {"sim", "card", "console"}},
    {"terminal", {"terminal", "console"}},
    {"cli", {"cli", "app", "sim", "card", "terminal", "console"}},
};

// Standard headers that wait, lock or reach files and processes: the layers below host/
// neither wait nor touch the system.
const std::set<std::string> system_reaching_headers = {
    "thread",     "shared_mutex", "future", "semaphore", "latch",    "barrier",
    "stop_token", "csignal",      "cstdio", "fstream",   "iostream", "filesystem",
};

struct Include {
    std::string file;
    int line;
    bool angled;
    std::string name;
};

std::vector<Include> includes_of(const fs::path& file) {
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::smatch match;
        if (std::regex_search(text, match, include_line)) {
            found.push_back({fs::relative(file, source_root).string(), number,
                             match[1].str() == "<", match[2].str()});
        }
    }
    return found;
}

// The sources of a layer, its wings' folders included.
std::vector<fs::path> sources_of(const std::string& layer) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(source_root / layer)) {
        const auto extension = entry.path().extension();
        if (extension == ".h" || extension == ".cpp") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A C++ standard header has neither a directory nor an extension; every header of the
// operating system (unistd.h, sys/ioctl.h, linux/lp.h, termios.h ...) has one of them.
bool is_standard_header(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('.') == std::string::npos;
}

// The host's wings, each named by its job. The process wing (the one wait, the signals, the
// clock, the writer and the outputs) serves the others; the terminal and the ports know
// nothing of each other, so that each can change without the other, and they meet only at
// the host's top, which wires them (and in main). No wing includes that top.
const std::string process_wing = "host/process";
const std::vector<std::string> host_wings = {process_wing, "host/terminal", "host/ports"};

// What a file of a wing may include of host/: its own wing, and the process wing.
bool wing_may_include(const std::string& wing, const std::string& name) {
    return name.starts_with(wing + "/") || name.starts_with(process_wing + "/");
}

// The host's top: its files outside the wings.
std::vector<fs::path> host_top_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(source_root / "host")) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Layering, TheFoldersAreThere) {
    for (const auto& [layer, allowed] : allowed_layers) {
        EXPECT_FALSE(sources_of(layer).empty()) << layer;
    }
    for (const std::string& wing : host_wings) {
        EXPECT_FALSE(sources_of(wing).empty()) << wing;
    }
}

TEST(Layering, OnlyHostIncludesOperatingSystemHeaders) {
    for (const auto& [layer, allowed] : allowed_layers) {
        for (const auto& file : sources_of(layer)) {
            for (const Include& include : includes_of(file)) {
                if (!include.angled) {
                    continue;
                }
                EXPECT_TRUE(is_standard_header(include.name))
                    << include.file << ":" << include.line << " includes <" << include.name
                    << ">, an operating-system header; that belongs in host/";
                EXPECT_FALSE(system_reaching_headers.contains(include.name))
                    << include.file << ":" << include.line << " includes <" << include.name
                    << ">, which waits or reaches the system; that belongs in host/";
            }
        }
    }
}

// The program runs on one thread: every wait is one poll of the host's event loop.
TEST(Layering, NoThreadsInTheProgram) {
    const std::set<std::string> threading = {
        "thread", "mutex",   "condition_variable", "shared_mutex", "future", "semaphore",
        "latch",  "barrier", "stop_token",         "pthread.h"};
    std::vector<fs::path> files = {source_root / "main.cpp"};
    for (const std::string layer : {"console", "card", "app", "sim", "terminal", "cli", "host"}) {
        const auto more = sources_of(layer);
        files.insert(files.end(), more.begin(), more.end());
    }
    for (const auto& file : files) {
        for (const Include& include : includes_of(file)) {
            EXPECT_FALSE(include.angled && threading.contains(include.name))
                << include.file << ":" << include.line << " includes <" << include.name
                << ">: the program has one thread";
        }
    }
}

TEST(Layering, EveryLayerIncludesOnlyItselfAndTheLayersBelow) {
    for (const auto& [layer, allowed] : allowed_layers) {
        for (const auto& file : sources_of(layer)) {
            for (const Include& include : includes_of(file)) {
                if (include.angled) {
                    continue;
                }
                const std::string folder = include.name.substr(0, include.name.find('/'));
                EXPECT_TRUE(allowed.contains(folder))
                    << include.file << ":" << include.line << " includes \"" << include.name
                    << "\": " << layer << "/ may include only its own layer and those below it";
            }
        }
    }
}

// Every wait of the program is the one event wait (a plain command-line run, which takes no
// terminal, waits there too), and every write goes through the one writer; only the crash
// restore and the signal handler write for themselves, as they must in a handler.
TEST(Layering, OneWaitAndOneWriteLoop) {
    struct Call {
        const char* what;
        std::regex call;
        std::set<std::string> allowed_in;
    };
    const std::vector<Call> calls = {
        {"a wait",
         std::regex(R"((^|[^A-Za-z0-9_.>])(::)?(p?poll|p?select|epoll_wait)\s*\()"),
         {"host/process/event_wait.cpp"}},
        {"a write",
         std::regex(R"((^|[^A-Za-z0-9_.>])::(write|writev|send)\s*\()"),
         {"host/process/writer.cpp", "host/terminal/crash_restore.cpp",
          "host/process/signal_bridge.cpp"}},
    };
    std::vector<fs::path> files = {source_root / "main.cpp"};
    for (const std::string layer : {"console", "card", "app", "sim", "terminal", "cli", "host"}) {
        const auto more = sources_of(layer);
        files.insert(files.end(), more.begin(), more.end());
    }
    for (const auto& file : files) {
        const std::string name = fs::relative(file, source_root).string();
        std::ifstream in(file);
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            for (const Call& call : calls) {
                EXPECT_FALSE(std::regex_search(text, call.call) && !call.allowed_in.contains(name))
                    << name << ":" << number << " makes " << call.what
                    << " of its own: it belongs to the event loop's wait or the writer";
            }
        }
    }
}

TEST(Layering, TheHostWingsIncludeOnlyThemselvesAndTheProcessWing) {
    for (const std::string& wing : host_wings) {
        for (const auto& file : sources_of(wing)) {
            for (const Include& include : includes_of(file)) {
                EXPECT_FALSE(!include.angled && include.name.starts_with("host/") &&
                             !wing_may_include(wing, include.name))
                    << include.file << ":" << include.line << " includes \"" << include.name
                    << "\": " << wing << "/ may include only itself and " << process_wing
                    << "/; the wings meet at host/";
            }
        }
    }
}

// The top of host/ only wires the wings: every other file lives in the wing of its job.
// The plain command host, which takes no terminal, includes nothing of the terminal wing.
TEST(Layering, TheHostsTopHoldsOnlyTheWiring) {
    std::set<std::string> top;
    for (const auto& file : host_top_files()) {
        top.insert(fs::relative(file, source_root).string());
    }
    EXPECT_EQ(top,
              (std::set<std::string>{"host/host_terminal.cpp", "host/host_terminal.h",
                                     "host/plain_command_host.cpp", "host/plain_command_host.h"}));
    for (const std::string name : {"host/plain_command_host.h", "host/plain_command_host.cpp"}) {
        for (const Include& include : includes_of(source_root / name)) {
            EXPECT_FALSE(include.name.starts_with("host/terminal/"))
                << include.file << ":" << include.line << " includes \"" << include.name
                << "\": a run without a terminal needs nothing of the terminal wing";
        }
    }
}

}  // namespace
