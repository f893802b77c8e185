#pragma once

#include <string_view>

namespace host {

// Waits until fd is ready for `events` (POLLIN, POLLOUT): an inherited non-blocking
// descriptor makes read and write say EAGAIN instead of waiting themselves.
void wait_until_ready(int fd, short events);

// Writes all bytes, again after a signal or a partial write; false when fd takes no more
// (a closed pipe, a hung-up terminal, a full disk).
bool write_fully(int fd, std::string_view bytes);

}  // namespace host
