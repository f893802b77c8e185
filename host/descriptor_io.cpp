/*
 * Writes a whole buffer to a descriptor that may be non-blocking, sleeping in poll whenever it is
 * full instead of spinning.
 */
#include "host/descriptor_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace host {

void wait_until_ready(int fd, short events) {
    pollfd ready{fd, events, 0};
    // A hang-up or error on fd also ends the wait; the caller's next write then reports it.
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

bool write_fully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            wait_until_ready(fd, POLLOUT);
        } else {
            // Bytes written before the failure stay written.
            return false;
        }
    }
    return true;
}

}  // namespace host
