#include "support/poll_sleep.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace support {

bool sleeps_in_poll(pid_t process) {
    // The number of the system call it is blocked in, then its arguments; "running" while
    // it runs.
    std::ifstream syscall("/proc/" + std::to_string(process) + "/syscall");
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

bool await_main_thread_in_poll(std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!sleeps_in_poll(::getpid())) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace support
