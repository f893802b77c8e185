#include "support/poll_sleep.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace support {

bool sleeps_in_poll(pid_t process) {
    // Where in the kernel it sleeps ("do_sys_poll" in poll and ppoll), "0" while it runs.
    // Not the system call's number: under an emulator (qemu-user) that is the host's.
    std::ifstream wchan("/proc/" + std::to_string(process) + "/wchan");
    std::string where;
    return std::getline(wchan, where) && where.find("poll") != std::string::npos;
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
