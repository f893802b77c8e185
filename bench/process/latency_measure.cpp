// Whole-process measures of the program in a pseudo-terminal, as an operator's terminal
// meets it: how soon a key going down ends the one-second reset pause (seen as the bus
// leaving reset in the port trace), how soon an Enter in the test loop reaches the screen,
// and what the idle test loop costs (context switches and bytes written over a quiet
// while). Usage: weichen_latency PATH-TO-WEICHENTEST [RUNS]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// One child process with the two descriptors that start opens and finish closes. Both texts only
// grow during a run, so a position or size noted earlier stays valid.
struct Run {
    pid_t pid = -1;
    int terminal = -1;  // the pseudo-terminal's other side
    int trace = -1;     // the read end of the trace FIFO
    std::string screen_bytes;
    std::string trace_text;
};

// Reads what is there on both without waiting longer than `wait`; true when anything came.
bool pump(Run& run, std::chrono::milliseconds wait) {
    pollfd ready[2] = {{run.terminal, POLLIN, 0}, {run.trace, POLLIN, 0}};
    // A timeout (0) and a failed poll (-1) both count as nothing received.
    if (::poll(ready, 2, static_cast<int>(wait.count())) <= 0) {
        return false;
    }
    // Takes at most one buffer from each descriptor per call; what is left makes the next poll
    // return at once.
    char buffer[65536];
    bool got = false;
    if ((ready[0].revents & POLLIN) != 0) {
        const ssize_t n = ::read(run.terminal, buffer, sizeof buffer);
        if (n > 0) {
            run.screen_bytes.append(buffer, static_cast<std::size_t>(n));
            got = true;
        }
    }
    if ((ready[1].revents & POLLIN) != 0) {
        const ssize_t n = ::read(run.trace, buffer, sizeof buffer);
        if (n > 0) {
            run.trace_text.append(buffer, static_cast<std::size_t>(n));
            got = true;
        }
    }
    return got;
}

// Searches the collected text from its beginning, so text that came before the call is found at
// once. `where` picks the screen or the trace, but both are drained while waiting, which keeps the
// child from blocking on a full terminal or FIFO.
bool wait_for(Run& run, std::string Run::*where, const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while ((run.*where).find(text) == std::string::npos) {
        if (Clock::now() > deadline) {
            return false;
        }
        // Arriving data ends the poll early, so the 50 ms only set how often the deadline is
        // looked at and do not round the measured times.
        pump(run, std::chrono::milliseconds(50));
    }
    return true;
}

// Quiet means 200 ms without a byte on either descriptor; each arrival starts the 200 ms again.
void wait_until_quiet(Run& run) {
    while (pump(run, std::chrono::milliseconds(200))) {
    }
}

Run start(const char* binary, const std::string& fifo) {
    Run run;
    // The read end is opened before the child exists. Without O_NONBLOCK this open would wait for
    // a writer, and the only writer is the child started below.
    run.trace = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    winsize size{};
    // The program places text down to row 25, so the terminal gets that many rows.
    size.ws_row = 25;
    size.ws_col = 80;
    run.pid = ::forkpty(&run.terminal, nullptr, nullptr, &size);
    // The child must never return into the measuring loop: execl replaces it, or _exit ends it
    // without flushing the stdio buffers copied from the parent.
    if (run.pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        const std::string trace_option = "--trace=" + fifo;
        ::execl(binary, binary, "--simulate", trace_option.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return run;
}

void type(Run& run, const char* bytes) {
    [[maybe_unused]] const ssize_t n =
        ::write(run.terminal, bytes, std::char_traits<char>::length(bytes));
}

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

// Asks for the normal end with Escape and goes on reading meanwhile, so that the closing screen
// cannot fill the terminal and hold the child up. A child still running after 10 s is killed.
void finish(Run& run) {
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
    // The process id in the name keeps measures running side by side apart.
    const std::string fifo = "/tmp/weichen-latency-" + std::to_string(::getpid()) + ".trace";
    ::mkfifo(fifo.c_str(), 0600);
    Figures figures;
    for (int r = 0; r < runs; ++r) {
        // Each run needs a new process, because the program resets the bus only once.
        Run run = start(argv[1], fifo);
        // The screens are drawn as differences, so they are told apart by the quiet after
        // them, and the test screen by the trace.
        if (!wait_for(run, &Run::screen_bytes, "Vorschlag")) {
            std::fprintf(stderr, "no first screen\n");
            return 1;
        }
        wait_until_quiet(run);
        // Enter alone accepts the proposed base 528. The trace texts awaited below depend on it:
        // port 530 is 528 + 2.
        type(run, "\r");
        wait_until_quiet(run);
        type(run, "\r");
        if (!wait_for(run, &Run::trace_text, "out 530 1\n")) {
            std::fprintf(stderr, "no card reset\n");
            return 1;
        }
        // Waits 300 ms at most, well within the one-second pause, so that the key meets a pause
        // already under way.
        pump(run, std::chrono::milliseconds(300));
        // A key going down ends the pause: the bus leaves reset.
        const auto pressed = Clock::now();
        type(run, "x");
        wait_for(run, &Run::trace_text, "out 530 8\n");
        figures.pause_end_us.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - pressed).count());
        wait_until_quiet(run);
        for (int step = 0; step < 5; ++step) {
            // The screen was quiet before this, so any growth past this size is taken as the
            // answer to the Enter.
            const std::size_t shown = run.screen_bytes.size();
            const auto enter = Clock::now();
            type(run, "\r");
            const auto give_up = enter + std::chrono::seconds(5);
            // A trace line alone also ends a pump, so the loop goes on until the screen itself has
            // grown.
            while (run.screen_bytes.size() == shown && Clock::now() < give_up) {
                pump(run, std::chrono::milliseconds(100));
            }
            if (run.screen_bytes.size() == shown) {
                std::fprintf(stderr, "run %d: Enter %d changed nothing on the screen\n", r, step);
                // A step without a screen change is left out, so its 5 s limit does not enter the
                // figures as a sample.
                continue;
            }
            figures.key_to_screen_us.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - enter).count());
            wait_until_quiet(run);
        }
        if (r == 0) {
            // Counts before and after the quiet while are subtracted, which leaves out the
            // switches of the start and the steps. The child must still be running, since its
            // /proc entries are read.
            const long switches = context_switches(run.pid);
            const std::size_t bytes = run.screen_bytes.size();
            pump(run, std::chrono::milliseconds(3000));
            figures.idle_switches = context_switches(run.pid) - switches;
            figures.idle_bytes = run.screen_bytes.size() - bytes;
            figures.threads = threads(run.pid);
        }
        // Ends this child before the next one starts, as all runs share one FIFO.
        finish(run);
    }
    ::unlink(fifo.c_str());
    summarize("key ends the reset pause", figures.pause_end_us);
    summarize("Enter to screen update", figures.key_to_screen_us);
    std::printf("%-28s %ld context switches, %zu bytes to the terminal in 3 s, %ld threads\n",
                "idle test loop", figures.idle_switches, figures.idle_bytes, figures.threads);
    return 0;
}
