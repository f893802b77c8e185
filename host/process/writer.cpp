/*
 * Writes first and waits only when the descriptor takes nothing. The wait watches the descriptor
 * until it once reports ready and still refuses; from then on this writer just retries at
 * intervals. deadline_ outlives a call that gave way, so the next call goes on with the same time
 * limit.
 */
#include "host/process/writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace host {

std::optional<console::Instant> Writer::deadline() {
    if (!patience_) {
        return std::nullopt;
    }
    if (!deadline_) {
        deadline_ = waiter_.now() + *patience_;
    }
    return deadline_;
}

Writer::Result Writer::write(int fd, std::string_view bytes, GiveWay give_way) {
    Result result;
    bool polled_ready = false;
    while (result.written < bytes.size()) {
        const std::string_view rest = bytes.substr(result.written);
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written > 0) {
            result.written += static_cast<std::size_t>(written);
            // Progress ends the stall: the next wait starts with full patience.
            deadline_.reset();
            polled_ready = false;
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write that returns 0 is no failure here; it goes on to the wait, as EAGAIN does.
        if (written < 0 && errno != EAGAIN) {
            result.end = End::failed;
            result.error = errno;
            return result;
        }
        if (polled_ready) {
            tells_readiness_ = false;
        }
        switch (wait_for(fd, give_way)) {
            case OutputWait::ready:
                polled_ready = true;
                break;
            case OutputWait::gave_way:
                result.end = End::gave_way;
                return result;
            case OutputWait::deadline_passed:
                result.end = End::timed_out;
                return result;
        }
    }
    return result;
}

OutputWait Writer::wait_for(int fd, GiveWay give_way) {
    if (tells_readiness_) {
        return waiter_.wait_writable(fd, deadline(), give_way);
    }
    // Only time tells whether such a device is ready: it is tried again without a poll.
    return wait_to_retry(give_way);
}

OutputWait Writer::wait_to_retry(GiveWay give_way) {
    const std::optional<console::Instant> last = deadline();
    const console::Instant retry =
        last ? std::min(*last, waiter_.now() + retry_interval) : waiter_.now() + retry_interval;
    const OutputWait waited = waiter_.wait_writable(-1, retry, give_way);
    // The end of an interval means try again, unless the deadline cut it short: with 30 ms left,
    // retry equals the deadline and deadline_passed is returned.
    if (waited == OutputWait::deadline_passed && (!last || retry < *last)) {
        return OutputWait::ready;
    }
    return waited;
}

}  // namespace host
