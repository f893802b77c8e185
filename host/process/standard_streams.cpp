#include "host/process/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "console/program_end.h"
#include "host/process/event_wait.h"

namespace host {

namespace {

constexpr int standard_input = 0;
constexpr int standard_output = 1;

// The standard output is shared with the shell and whoever else writes to it: it is made
// non-blocking only while the program writes, so that a reader that stalls holds the write
// in the event loop's wait, where signals still act, and not in the kernel.
class NonBlockingWhileWriting {
  public:
    explicit NonBlockingWhileWriting(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
        if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) {
            ::fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
        }
    }
    ~NonBlockingWhileWriting() {
        if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) {
            ::fcntl(fd_, F_SETFL, flags_);
        }
    }
    NonBlockingWhileWriting(const NonBlockingWhileWriting&) = delete;
    NonBlockingWhileWriting& operator=(const NonBlockingWhileWriting&) = delete;

  private:
    int fd_;
    int flags_;
};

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

StandardStreams::StandardStreams(int console_terminal, EventWait& wait)
    : wait_(wait),
      output_(wait, std::nullopt),
      input_is_console_(is_same_terminal(standard_input, console_terminal)),
      output_is_console_(is_same_terminal(standard_output, console_terminal)) {}

console::InputByte StandardStreams::read_input_byte() {
    using Kind = console::InputByte::Kind;
    while (input_next_ == input_end_ && !input_ended_) {
        if (!wait_.wait_readable(standard_input)) {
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
    // A reader that takes nothing is waited for until Ctrl+Break (the break check that
    // follows acts on it) or an ending signal, which ends the program.
    Writer::End end{};
    {
        const NonBlockingWhileWriting non_blocking(standard_output);
        end = output_.write(standard_output, bytes, GiveWay::to_endings).end;
    }
    if (end == Writer::End::gave_way) {
        if (const auto ending = wait_.ending_signal()) {
            throw console::ProgramEnd{console::exit_status::after_signal(*ending)};
        }
    }
}

bool standard_error_is_terminal() {
    return ::isatty(2) == 1;
}

}  // namespace host
