#include "support/poll_sleep.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace support {

bool sleeps_in_poll(pid_t process, pid_t thread) {
    // The number of the system call the thread is blocked in, then its arguments; "running"
    // while it runs.
    std::ifstream syscall("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) +
                          "/syscall");
    long number = -1;
    if (!(syscall >> number)) {
        return false;
    }
#ifdef SYS_poll
    if (number == SYS_poll) {
        return true;
    }
#endif
    return number == SYS_ppoll;
}

bool await_sleep_in_poll(pid_t process, pid_t thread, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!sleeps_in_poll(process, thread)) {
        if (std::chrono::steady_clock::now() > end || ::kill(process, 0) != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool await_main_thread_in_poll(std::chrono::seconds deadline) {
    return await_sleep_in_poll(::getpid(), ::getpid(), deadline);
}

}  // namespace support
