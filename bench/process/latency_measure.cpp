// Whole-process measures of the program in a pseudo-terminal, as an operator's terminal
// meets it: how soon a key going down ends the one-second reset pause (seen as the bus
// leaving reset in the port trace), how soon an Enter in the test loop reaches the screen,
// and what the idle test loop costs (context switches and bytes written over a quiet
// while). Usage: weichen_latency PATH-TO-WEICHENTEST [RUNS]

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_in_pty.h"

namespace {

using bench_process::Clock;
using bench_process::Program;
using bench_process::pump;
using bench_process::type;
using bench_process::wait_for;
using bench_process::wait_until_quiet;

// Over every thread of the process.
long context_switches(pid_t pid) {
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            // Matches both the voluntary and the nonvoluntary line of the status file, so the
            // total holds both kinds.
            if (line.find("ctxt_switches:") != std::string::npos) {
                total += std::strtol(line.substr(line.find(':') + 1).c_str(), nullptr, 10);
            }
        }
    }
    return total;
}

long threads(pid_t pid) {
    long count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        ++count;
    }
    return count;
}

void finish(Program& run) {
    type(run, "\x1b");
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (::waitpid(run.pid, &status, WNOHANG) == 0 && Clock::now() < deadline) {
        pump(run, std::chrono::milliseconds(20));
    }
    ::kill(run.pid, SIGKILL);
    ::waitpid(run.pid, &status, 0);
    ::close(run.terminal);
    ::close(run.trace);
}

// The two sample lists gather over all runs; the idle figures come from the first run alone.
struct Figures {
    std::vector<double> pause_end_us;
    std::vector<double> key_to_screen_us;
    long idle_switches = 0;
    long threads = 0;
    std::size_t idle_bytes = 0;
};

// Takes its own copy to sort. For an even count the median is the upper of the two middle values:
// with 10 samples, index 5, the sixth.
void summarize(const char* what, std::vector<double> values) {
    if (values.empty()) {
        std::printf("%-28s no samples\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("%-28s median %8.1f us   max %8.1f us   (%zu samples)\n", what,
                values[values.size() / 2], values.back(), values.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-WEICHENTEST [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string fifo = "/tmp/weichen-latency-" + std::to_string(::getpid()) + ".trace";
    ::mkfifo(fifo.c_str(), 0600);
    Figures figures;
    for (int r = 0; r < runs; ++r) {
        Program run = bench_process::start(argv[1], {"--trace=" + fifo},
                                           ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK), [] {});
        // The screens are drawn as differences, so they are told apart by the quiet after
        // them, and the test screen by the trace.
        if (!wait_for(run, &Program::screen_bytes, "Vorschlag")) {
            std::fprintf(stderr, "no first screen\n");
            return 1;
        }
        wait_until_quiet(run);
        type(run, "\r");
        wait_until_quiet(run);
        type(run, "\r");
        if (!wait_for(run, &Program::trace_text, "out 530 1\n")) {
            std::fprintf(stderr, "no card reset\n");
            return 1;
        }
        pump(run, std::chrono::milliseconds(300));
        // A key going down ends the pause: the bus leaves reset.
        const auto pressed = Clock::now();
        type(run, "x");
        wait_for(run, &Program::trace_text, "out 530 8\n");
        figures.pause_end_us.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - pressed).count());
        wait_until_quiet(run);
        for (int step = 0; step < 5; ++step) {
            const auto took = bench_process::enter_shown(run);
            if (!took) {
                std::fprintf(stderr, "run %d: Enter %d changed nothing on the screen\n", r, step);
                continue;
            }
            figures.key_to_screen_us.push_back(
                std::chrono::duration<double, std::micro>(*took).count());
        }
        if (r == 0) {
            const long switches = context_switches(run.pid);
            const std::size_t bytes = run.screen_bytes.size();
            pump(run, std::chrono::milliseconds(3000));
            figures.idle_switches = context_switches(run.pid) - switches;
            figures.idle_bytes = run.screen_bytes.size() - bytes;
            figures.threads = threads(run.pid);
        }
        finish(run);
    }
    ::unlink(fifo.c_str());
    summarize("key ends the reset pause", figures.pause_end_us);
    summarize("Enter to screen update", figures.key_to_screen_us);
    std::printf("%-28s %ld context switches, %zu bytes to the terminal in 3 s, %ld threads\n",
                "idle test loop", figures.idle_switches, figures.idle_bytes, figures.threads);
    return 0;
}
