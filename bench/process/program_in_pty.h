#pragma once

// The built program in a pseudo-terminal of 80x25 on the simulated card, as the
// whole-process measures run it: what it writes to the terminal (and to a trace FIFO, where
// one is read) is taken in as it comes, and keys are typed on the other side.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace bench_process {

using Clock = std::chrono::steady_clock;

struct Program {
    pid_t pid = -1;
    int terminal = -1;  // the pseudo-terminal's other side
    int trace = -1;     // the read end of the trace FIFO, or none
    std::string screen_bytes;
    std::string trace_text;
};

// Starts `binary` --simulate with `options`; `in_child` runs in the child before the program.
template <typename InChild>
Program start(const char* binary, const std::vector<std::string>& options, int trace,
              InChild in_child) {
    Program program;
    program.trace = trace;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    program.pid = ::forkpty(&program.terminal, nullptr, nullptr, &size);
    if (program.pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        in_child();
        std::vector<const char*> arguments = {binary, "--simulate"};
        for (const std::string& option : options) {
            arguments.push_back(option.c_str());
        }
        arguments.push_back(nullptr);
        ::execv(binary, const_cast<char* const*>(arguments.data()));
        ::_exit(127);
    }
    return program;
}

// Reads what is there on the terminal and the trace without waiting longer than `wait`;
// true when anything came.
inline bool pump(Program& program, std::chrono::milliseconds wait) {
    pollfd ready[2] = {{program.terminal, POLLIN, 0}, {program.trace, POLLIN, 0}};
    if (::poll(ready, 2, static_cast<int>(wait.count())) <= 0) {
        return false;
    }
    char buffer[65536];
    bool got = false;
    const auto take = [&](const pollfd& from, std::string& into) {
        if ((from.revents & POLLIN) != 0) {
            const ssize_t n = ::read(from.fd, buffer, sizeof buffer);
            if (n > 0) {
                into.append(buffer, static_cast<std::size_t>(n));
                got = true;
            }
        }
    };
    take(ready[0], program.screen_bytes);
    take(ready[1], program.trace_text);
    return got;
}

inline bool wait_for(Program& program, std::string Program::*where, const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while ((program.*where).find(text) == std::string::npos) {
        if (Clock::now() > deadline) {
            return false;
        }
        pump(program, std::chrono::milliseconds(50));
    }
    return true;
}

inline void wait_until_quiet(Program& program) {
    while (pump(program, std::chrono::milliseconds(200))) {
    }
}

inline void type(Program& program, const char* bytes) {
    [[maybe_unused]] const ssize_t n =
        ::write(program.terminal, bytes, std::char_traits<char>::length(bytes));
}

// Types Enter, and waits until the screen has changed (at most five seconds) and then until
// it is quiet again; how long the change took, or nothing when none came.
inline std::optional<Clock::duration> enter_shown(Program& program) {
    const std::size_t shown = program.screen_bytes.size();
    const auto enter = Clock::now();
    type(program, "\r");
    const auto give_up = enter + std::chrono::seconds(5);
    while (program.screen_bytes.size() == shown && Clock::now() < give_up) {
        pump(program, std::chrono::milliseconds(100));
    }
    if (program.screen_bytes.size() == shown) {
        return std::nullopt;
    }
    const Clock::duration took = Clock::now() - enter;
    wait_until_quiet(program);
    return took;
}

}  // namespace bench_process
