#include "host/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "host/descriptor_io.h"

namespace host {

namespace {

constexpr std::string_view autowrap_off = "\x1b[?7l";
constexpr std::string_view keyboard_enhancements_push =
    "\x1b[>31u";  // disambiguate, event types, alternate keys, all keys, associated text
constexpr std::string_view keyboard_enhancements_pop = "\x1b[<u";
// End a synchronized update, plain colours, autowrap on; then the normal cursor shape, and
// the cursor shown.
constexpr std::string_view terminal_given_back = "\x1b[?2026l\x1b[0m\x1b[?7h";
constexpr std::string_view cursor_show = "\x1b[?25h";

constexpr std::uint8_t default_erase_character = 127;
// A restore from the signal thread waits this long for an update in progress to finish.
constexpr std::chrono::seconds restore_wait{1};

}  // namespace

termios raw_mode_of(const termios& original) {
    termios raw = original;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    // The Break key of the Linux text console (Ctrl+Pause) and of a serial terminal sends a
    // break: it becomes SIGINT, which is Ctrl+Break, and flushes nothing typed or written.
    raw.c_iflag |= BRKINT;
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_lflag |= NOFLSH;
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // Reads return at once with what is there; the watcher polls before it reads.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::unique_ptr<TerminalSession> TerminalSession::open_controlling_terminal(
    terminal::CursorShapeCodes cursor_codes) {
    UniqueFd terminal{::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)};
    if (!terminal || ::isatty(terminal.get()) != 1) {
        return nullptr;
    }
    return std::make_unique<TerminalSession>(std::move(terminal), cursor_codes);
}

TerminalSession::TerminalSession(UniqueFd terminal, terminal::CursorShapeCodes cursor_codes)
    : terminal_(std::move(terminal)), cursor_codes_(cursor_codes) {
    if (::tcgetattr(terminal_.get(), &saved_) != 0) {
        throw std::system_error(errno, std::generic_category(), "reading the terminal modes");
    }
    const cc_t erase = saved_.c_cc[VERASE];
    erase_character_ = erase == _POSIX_VDISABLE ? default_erase_character : erase;
    std::lock_guard lock(output_);
    take_over();
}

void TerminalSession::take_over() {
    const termios raw = raw_mode_of(saved_);
    int result;
    do {
        result = ::tcsetattr(terminal_.get(), TCSANOW, &raw);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        throw std::system_error(errno, std::generic_category(), "setting the terminal modes");
    }
    write_all(autowrap_off);
    if (enhancements_pushed_ && !enhancements_on_terminal_) {
        write_all(keyboard_enhancements_push);
        enhancements_on_terminal_ = true;
    }
}

void TerminalSession::give_back() {
    if (enhancements_on_terminal_) {
        write_all(keyboard_enhancements_pop);
        enhancements_on_terminal_ = false;
    }
    write_all(std::string(terminal_given_back) + std::string(cursor_codes_.normal) +
              std::string(cursor_show));
    while (::tcsetattr(terminal_.get(), TCSADRAIN, &saved_) != 0 && errno == EINTR) {
    }
}

TerminalSession::~TerminalSession() {
    restore();
}

terminal::TerminalSize TerminalSession::size() const {
    winsize window{};
    if (::ioctl(terminal_.get(), TIOCGWINSZ, &window) != 0) {
        return {};
    }
    return {window.ws_row, window.ws_col};
}

void TerminalSession::write(std::string_view bytes) {
    std::lock_guard lock(output_);
    if (!restored_ && !suspended_) {
        write_all(bytes);
    }
}

void TerminalSession::push_keyboard_enhancements() {
    std::lock_guard lock(output_);
    if (restored_ || enhancements_pushed_) {
        return;
    }
    enhancements_pushed_ = true;
    if (!suspended_) {
        write_all(keyboard_enhancements_push);
        enhancements_on_terminal_ = true;
    }
}

void TerminalSession::restore() {
    // A flow thread stuck in a write to a terminal that no longer reads must not keep a
    // signal ending from giving the terminal back.
    std::unique_lock lock(output_, restore_wait);
    if (restored_) {
        return;
    }
    restored_ = true;
    if (!suspended_) {
        give_back();
    }
}

void TerminalSession::suspend() {
    std::unique_lock lock(output_, restore_wait);
    if (restored_ || suspended_) {
        return;
    }
    suspended_ = true;
    give_back();
}

void TerminalSession::resume() {
    std::lock_guard lock(output_);
    if (restored_) {
        return;
    }
    suspended_ = false;
    // A terminal that cannot be set up again stays as the shell left it.
    try {
        take_over();
    } catch (const std::system_error&) {
    }
}

void TerminalSession::write_all(std::string_view bytes) {
    // A terminal that hung up takes nothing more; there is nothing left to show it.
    write_fully(terminal_.get(), bytes);
}

}  // namespace host
