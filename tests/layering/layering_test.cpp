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

// The host's two wings, each with the one it must not include: the terminal side and the
// port side meet only at the host's top (and in main), so each can change without the other.
const std::map<std::string, std::string> host_wings = {
    {"host/terminal", "host/ports"},
    {"host/ports", "host/terminal"},
};

TEST(Layering, TheFoldersAreThere) {
    for (const auto& [layer, allowed] : allowed_layers) {
        EXPECT_FALSE(sources_of(layer).empty()) << layer;
    }
    for (const auto& [wing, other] : host_wings) {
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
    for (const std::string layer : {"console", "card", "app", "sim", "terminal", "host"}) {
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

// Every wait of the program is the event loop's one wait (a plain command-line run, which
// takes no terminal, has its own), and every write goes through the one writer; only the
// crash restore and the signal handler write for themselves, as they must in a handler.
TEST(Layering, OneWaitAndOneWriteLoop) {
    struct Call {
        const char* what;
        std::regex call;
        std::set<std::string> allowed_in;
    };
    const std::vector<Call> calls = {
        {"a wait",
         std::regex(R"((^|[^A-Za-z0-9_.>])(::)?(p?poll|p?select|epoll_wait)\s*\()"),
         {"host/terminal/event_wait.cpp", "host/plain_command_host.cpp"}},
        {"a write",
         std::regex(R"((^|[^A-Za-z0-9_.>])::(write|writev|send)\s*\()"),
         {"host/writer.cpp", "host/terminal/crash_restore.cpp", "host/terminal/signal_bridge.cpp"}},
    };
    std::vector<fs::path> files = {source_root / "main.cpp"};
    for (const std::string layer : {"console", "card", "app", "sim", "terminal", "host"}) {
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

TEST(Layering, TheHostWingsDoNotIncludeEachOther) {
    for (const auto& [wing, other] : host_wings) {
        for (const auto& file : sources_of(wing)) {
            for (const Include& include : includes_of(file)) {
                EXPECT_FALSE(!include.angled && include.name.starts_with(other + "/"))
                    << include.file << ":" << include.line << " includes \"" << include.name
                    << "\": " << wing << "/ and " << other << "/ meet only at host/";
            }
        }
    }
}

}  // namespace
