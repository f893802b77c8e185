#pragma once

// For tests that must act while the code under test sleeps in its wait (the one poll), not
// some time after it began: a test that sleeps first acts too early on a busy machine and
// then tests nothing of the wait. The kernel shows where a process's main thread sleeps
// (/proc/PID/wchan).

#include <sys/types.h>

#include <chrono>

namespace support {

// Whether the main thread of process `process` sleeps in poll or ppoll now.
bool sleeps_in_poll(pid_t process);
// From another thread of this process: waits until its main thread sleeps in poll; false
// when it did not within `deadline`.
bool await_main_thread_in_poll(std::chrono::seconds deadline = std::chrono::seconds{30});

}  // namespace support
