// What one Enter at the status grid costs in system calls, as strace counts them: the
// program runs in a pseudo-terminal on the simulated card, and once the grid stands still
// strace attaches to it (strace -f -c) for ten Enters, each awaited on the screen.
// Usage: weichen_enter_syscalls PATH-TO-WEICHENTEST [ENTERS]

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_in_pty.h"

namespace {

using bench_process::Clock;
using bench_process::Program;

// strace -f -c attached to `pid`, its summary going to `summary`.
struct Tracer {
    pid_t pid = -1;
    bool attached = false;
};

Tracer attach_strace(pid_t traced, const std::string& summary) {
    int report[2];
    if (::pipe(report) != 0) {
        return {};
    }
    Tracer tracer;
    tracer.pid = ::fork();
    if (tracer.pid == 0) {
        ::dup2(report[1], 2);
        ::close(report[0]);
        const std::string pid = std::to_string(traced);
        ::execlp("strace", "strace", "-f", "-c", "-o", summary.c_str(), "-p", pid.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(report[1]);
    // strace says on its standard error when it has attached.
    std::string said;
    char buffer[256];
    pollfd ready{report[0], POLLIN, 0};
    while (said.find("attached") == std::string::npos && ::poll(&ready, 1, 5000) > 0) {
        const ssize_t n = ::read(report[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    tracer.attached = said.find("attached") != std::string::npos;
    if (!tracer.attached) {
        std::fprintf(stderr, "strace did not attach: %s\n", said.c_str());
    }
    return tracer;
}

struct Count {
    std::string call;
    long calls = 0;
};

// The rows of strace's summary: calls per system call, the total last.
std::vector<Count> counts_of(const std::string& summary) {
    std::ifstream in(summary);
    std::vector<Count> counts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::vector<std::string> words;
        for (std::string word; row >> word;) {
            words.push_back(word);
        }
        // "% time, seconds, usecs/call, calls, [errors,] syscall"
        if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos) {
            continue;
        }
        counts.push_back({words.back(), std::strtol(words[3].c_str(), nullptr, 10)});
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-WEICHENTEST [ENTERS]\n", argv[0]);
        return 2;
    }
    const int enters = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string summary = "/tmp/weichen-enter-syscalls-" + std::to_string(::getpid());
    // strace, a sibling, may attach where the kernel lets only a parent trace (Yama).
    Program program = bench_process::start(
        argv[1], {}, -1, [] { ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0); });
    if (!bench_process::wait_for(program, &Program::screen_bytes, "Vorschlag")) {
        std::fprintf(stderr, "no first screen\n");
        return 1;
    }
    bench_process::wait_until_quiet(program);
    bench_process::type(program, "\r");
    bench_process::wait_until_quiet(program);
    bench_process::type(program, "\r");
    // The grid stands once the key help is shown, after the card's reset.
    if (!bench_process::wait_for(program, &Program::screen_bytes, "Enter-Taste")) {
        std::fprintf(stderr, "no status grid\n");
        return 1;
    }
    bench_process::wait_until_quiet(program);
    const Tracer tracer = attach_strace(program.pid, summary);
    int shown = 0;
    if (tracer.attached) {
        for (int enter = 0; enter < enters; ++enter) {
            shown += bench_process::enter_shown(program) ? 1 : 0;
        }
    }
    if (tracer.pid > 0) {
        ::kill(tracer.pid, SIGINT);
        ::waitpid(tracer.pid, nullptr, 0);
    }
    bench_process::type(program, "\x1b");
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (::waitpid(program.pid, &status, WNOHANG) == 0 && Clock::now() < deadline) {
        bench_process::pump(program, std::chrono::milliseconds(20));
    }
    ::kill(program.pid, SIGKILL);
    ::waitpid(program.pid, &status, 0);
    const std::vector<Count> counts = tracer.attached ? counts_of(summary) : std::vector<Count>{};
    ::unlink(summary.c_str());
    if (counts.empty() || counts.back().call != "total" || shown != enters) {
        std::fprintf(stderr, "no count of the system calls (%d of %d Enters shown)\n", shown,
                     enters);
        return 1;
    }
    std::string each;
    for (std::size_t i = 0; i + 1 < counts.size(); ++i) {
        each += (i == 0 ? "" : ", ") + counts[i].call + " " + std::to_string(counts[i].calls);
    }
    std::printf("%-28s %.1f system calls (%ld over %d Enters: %s)\n", "one Enter at the grid",
                static_cast<double>(counts.back().calls) / enters, counts.back().calls, enters,
                each.c_str());
    return 0;
}
