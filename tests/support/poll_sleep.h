#pragma once

// For tests that must act while the code under test sleeps in its wait (the one poll), not
// some time after it began: a test that sleeps first acts too early on a busy machine and
// then tests nothing of the wait. The kernel shows what a thread is blocked in
// (/proc/PID/task/TID/syscall).

#include <sys/types.h>

#include <chrono>

namespace support {

// Whether thread `thread` of process `process` sleeps in poll or ppoll now.
bool sleeps_in_poll(pid_t process, pid_t thread);
// Waits until it does; false when it did not within `deadline` (or the process is gone).
bool await_sleep_in_poll(pid_t process, pid_t thread,
                         std::chrono::seconds deadline = std::chrono::seconds{30});
// The same for this process's main thread, from another of its threads.
bool await_main_thread_in_poll(std::chrono::seconds deadline = std::chrono::seconds{30});

}  // namespace support
