#include "host/standard_streams.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "host/descriptor_io.h"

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

StandardStreams::StandardStreams(int console_terminal)
    : input_is_console_(is_same_terminal(standard_input, console_terminal)),
      output_is_console_(is_same_terminal(standard_output, console_terminal)) {}

std::optional<std::uint8_t> StandardStreams::read_input_byte() {
    while (input_next_ == input_end_ && !input_ended_) {
        const ssize_t got = ::read(standard_input, input_.data(), input_.size());
        if (got > 0) {
            input_next_ = 0;
            input_end_ = static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && errno == EAGAIN) {
            wait_until_ready(standard_input, POLLIN);
        } else {
            input_ended_ = true;  // end of the input, or an input that can no longer be read
        }
    }
    if (input_next_ == input_end_) {
        return std::nullopt;
    }
    return input_[input_next_++];
}

void StandardStreams::write_output(std::string_view bytes) {
    // A closed pipe or a full disk: the output has nowhere to go, and the program goes on.
    write_fully(standard_output, bytes);
}

}  // namespace host
