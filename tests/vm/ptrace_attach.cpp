// ptrace_attach PID: attaches to the process PID as a debugger does and lets it go on
// again. Exit 0 and "attached" when the attach was allowed; 1 and the reason on stderr when
// it was refused.

#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ptrace_attach PID\n");
        return 2;
    }
    const auto pid = static_cast<pid_t>(std::strtol(argv[1], nullptr, 10));
    if (::ptrace(PTRACE_ATTACH, pid, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "ptrace_attach %d: %s\n", static_cast<int>(pid), std::strerror(errno));
        return 1;
    }
    int status = 0;
    ::waitpid(pid, &status, __WALL);
    ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    std::puts("attached");
    return 0;
}
