#include "host/terminal/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/descriptor_io.h"
#include "host/terminal/event_loop.h"

namespace host {

namespace {

constexpr int standard_input = 0;
constexpr int standard_output = 1;

}  // namespace

bool is_same_terminal(int fd, int console_terminal) {
    if (console_terminal < 0 || ::isatty(fd) != 1) {
        return false;
    }
    struct stat stream {};
    struct stat terminal {};
    if (::fstat(fd, &stream) == 0 && ::fstat(console_terminal, &terminal) == 0 &&
        stream.st_rdev == terminal.st_rdev) {
        return true;
    }
    // The console opened as /dev/tty carries that name's device number, not the
    // terminal's: then fd is the console when it is this session's controlling terminal.
    const pid_t session = ::tcgetsid(fd);
    return session != -1 && session == ::tcgetsid(console_terminal);
}

StandardStreams::StandardStreams(int console_terminal, EventLoop& events)
    : events_(events),
      input_is_console_(is_same_terminal(standard_input, console_terminal)),
      output_is_console_(is_same_terminal(standard_output, console_terminal)) {}

console::InputByte StandardStreams::read_input_byte() {
    using Kind = console::InputByte::Kind;
    while (input_next_ == input_end_ && !input_ended_) {
        if (!events_.wait_readable(standard_input)) {
            return {.kind = Kind::interrupted};
        }
        const ssize_t got = ::read(standard_input, input_.data(), input_.size());
        if (got > 0) {
            input_next_ = 0;
            input_end_ = static_cast<std::size_t>(got);
        } else if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else {
            input_ended_ = true;  // end of the input, or an input that can no longer be read
        }
    }
    if (input_next_ == input_end_) {
        return {.kind = Kind::end};
    }
    return {.kind = Kind::byte, .value = input_[input_next_++]};
}

void ensure_standard_descriptors_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // Opened at the lowest free number, which is this one.
            if (::open("/dev/null", O_RDWR) < 0) {
                return;
            }
        }
    }
}

void StandardStreams::write_output(std::string_view bytes) {
    // A closed pipe or a full disk: the output has nowhere to go, and the program goes on.
    write_fully(standard_output, bytes);
}

bool standard_error_is_terminal() {
    return ::isatty(2) == 1;
}

std::optional<std::string> write_standard_output(std::string_view text) {
    if (!write_fully(standard_output, text)) {
        return std::string(std::strerror(errno));
    }
    return std::nullopt;
}

}  // namespace host
