#include "host/terminal/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "console/program_end.h"
#include "host/process/signal_bridge.h"
#include "host/terminal/crash_restore.h"
#include "host/terminal/vt_keyboard.h"
#include "terminal/escape_codes.h"

namespace host {

namespace {

namespace codes = terminal::escape_codes;

constexpr std::uint8_t default_erase_character = 127;
// How long the restore waits for a terminal that is slow to take its bytes.
constexpr std::chrono::milliseconds restore_wait{250};
// A job in the background that the shell did not stop (it was continued there, or its
// shell is gone) looks at the terminal again after this long.
constexpr std::chrono::milliseconds foreground_look{200};

// Setting the modes from a background job would stop the process with SIGTTOU; giving the
// terminal back must not, so the signal is ignored meanwhile.
class BackgroundStopsIgnored {
  public:
    BackgroundStopsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGTTOU, &ignore, &former_);
    }
    ~BackgroundStopsIgnored() { ::sigaction(SIGTTOU, &former_, nullptr); }
    BackgroundStopsIgnored(const BackgroundStopsIgnored&) = delete;
    BackgroundStopsIgnored& operator=(const BackgroundStopsIgnored&) = delete;

  private:
    struct sigaction former_ {};
};

bool background_stops_ignored() {
    struct sigaction current {};
    ::sigaction(SIGTTOU, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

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
    // A read takes what is there; the program's reads never wait (the terminal is
    // non-blocking for them) and one that returns nothing is the end of the input. A shell
    // left with these modes (after kill -9) waits for a key instead of reading an end.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::unique_ptr<TerminalSession> TerminalSession::open_controlling_terminal(
    terminal::CursorShapeCodes cursor_codes, SignalBridge* signals) {
    UniqueFd terminal{::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)};
    if (!terminal || ::isatty(terminal.get()) != 1) {
        return nullptr;
    }
    return std::make_unique<TerminalSession>(std::move(terminal), cursor_codes, signals);
}

TerminalSession::TerminalSession(UniqueFd terminal, terminal::CursorShapeCodes cursor_codes,
                                 SignalBridge* signals)
    : terminal_(std::move(terminal)),
      signals_(signals),
      wait_(signals, terminal_.get()),
      updates_(wait_, std::nullopt),
      restore_(cursor_codes) {
    if (::tcgetattr(terminal_.get(), &saved_) != 0) {
        throw std::system_error(errno, std::generic_category(), "reading the terminal modes");
    }
    saved_flags_ = ::fcntl(terminal_.get(), F_GETFL);
    const cc_t erase = saved_.c_cc[VERASE];
    erase_character_ = erase == _POSIX_VDISABLE ? default_erase_character : erase;
    wait_for_foreground();
    take_over();
}

TerminalSession::~TerminalSession() {
    restore();
}

void TerminalSession::take_keyboard(std::string& typed_ahead) {
    if (vt_keyboard_) {
        vt_keyboard_->take_again(typed_ahead);
        return;
    }
    if (keyboard_looked_at_ || !VtKeyboard::on_console(terminal_.get())) {
        keyboard_looked_at_ = true;
        return;
    }
    keyboard_looked_at_ = true;
    // Keys typed before the take-over came as characters: they are read before the
    // keyboard speaks in key codes, and wait in the program until the input is read.
    vt_keyboard_ = VtKeyboard::take(terminal_.get(), typed_ahead);
}

// In a background job: stop until the shell brings the job to the foreground. An ending
// signal meanwhile ends the program before the terminal is touched.
void TerminalSession::wait_for_foreground() {
    if (background_stops_ignored()) {
        return;  // the modes can be set from the background then
    }
    for (;;) {
        const pid_t foreground = ::tcgetpgrp(terminal_.get());
        if (foreground < 0 || foreground == ::getpgrp()) {
            return;
        }
        if (signals_ != nullptr) {
            if (const auto ending = signals_->ending_signal()) {
                throw console::ProgramEnd{console::exit_status::after_signal(*ending)};
            }
        }
        ::raise(SIGTTOU);
        if (::tcgetpgrp(terminal_.get()) != ::getpgrp()) {
            wait_.wait({}, wait_.now() + foreground_look);
        }
    }
}

void TerminalSession::set_modes(const termios& modes) {
    int result;
    do {
        result = ::tcsetattr(terminal_.get(), TCSANOW, &modes);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        throw std::system_error(errno, std::generic_category(), "setting the terminal modes");
    }
}

void TerminalSession::take_over() {
    set_modes(raw_mode_of(saved_));
    // Never block on the terminal; and be told by SIGIO when it has input, so that keys are
    // noticed while the program is busy.
    ::fcntl(terminal_.get(), F_SETFL, saved_flags_ | O_NONBLOCK | O_ASYNC);
    ::fcntl(terminal_.get(), F_SETOWN, ::getpid());
    stalled_ = false;
    // What is waiting now was typed before: an Enter in it became a line feed. A console
    // in keycode mode has read it already, as characters; what comes after is key codes.
    TypedAhead typed = typed_ahead_.value_or(TypedAhead{});
    take_keyboard(typed.characters);
    typed.enter_was_line_feed = (saved_.c_iflag & ICRNL) != 0 && (saved_.c_iflag & IGNCR) == 0;
    int waiting = 0;
    typed.waiting_bytes =
        !vt_keyboard_ && ::ioctl(terminal_.get(), FIONREAD, &waiting) == 0 && waiting > 0
            ? static_cast<std::size_t>(waiting)
            : 0;
    typed_ahead_ = std::move(typed);
    // The crash restore knows what to undo before the terminal has it.
    const bool push = enhancements_wanted_ && !restore_.enhancements_on_terminal();
    if (push) {
        restore_.enhancements_pushed();
    }
    arm_crash_restore();
    write_all(codes::autowrap_off);
    if (push) {
        write_all(codes::keyboard_enhancements_push);
    }
}

void TerminalSession::arm_crash_restore() const {
    CrashRestore::arm(terminal_.get(), saved_, restore_.bytes(codes::next_line));
}

void TerminalSession::give_back(std::string_view prompt_position,
                                const std::function<void()>& before_modes) {
    if (vt_keyboard_) {
        vt_keyboard_->give_back();
    }
    CrashRestore::disarm();
    // Waited for only briefly: a terminal that hung up or does not read gets no more.
    Writer restore_writer(wait_, restore_wait);
    write_all(restore_.bytes(prompt_position), restore_writer, GiveWay::to_nothing);
    restore_.given_back();
    if (before_modes) {
        before_modes();
    }
    ::fcntl(terminal_.get(), F_SETFL, saved_flags_);
    const BackgroundStopsIgnored background_stops_ignored;
    while (::tcsetattr(terminal_.get(), TCSANOW, &saved_) != 0 && errno == EINTR) {
    }
}

terminal::TerminalSize TerminalSession::size() const {
    winsize window{};
    if (::ioctl(terminal_.get(), TIOCGWINSZ, &window) != 0) {
        return {};
    }
    return {window.ws_row, window.ws_col};
}

void TerminalSession::write(std::string_view bytes) {
    // Nothing more goes to a terminal that does not read.
    if (restored_ || suspended_ || stalled_) {
        return;
    }
    if (restore_.written(bytes, write_all(bytes))) {
        arm_crash_restore();
    }
}

void TerminalSession::push_keyboard_enhancements() {
    if (restored_ || enhancements_wanted_) {
        return;
    }
    enhancements_wanted_ = true;
    if (!suspended_) {
        restore_.enhancements_pushed();
        arm_crash_restore();
        write_all(codes::keyboard_enhancements_push);
    }
}

void TerminalSession::restore(std::string_view prompt_position,
                              const std::function<void()>& before_modes) {
    if (restored_) {
        return;
    }
    restored_ = true;
    if (!suspended_) {
        give_back(prompt_position, before_modes);
    }
}

void TerminalSession::suspend() {
    if (restored_ || suspended_) {
        return;
    }
    suspended_ = true;
    give_back(codes::next_line, {});
}

void TerminalSession::resume() {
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

bool TerminalSession::write_all(std::string_view bytes, Writer& writer, GiveWay give_way) {
    if (stalled_) {
        return bytes.empty();
    }
    const Writer::Result result = writer.write(terminal_.get(), bytes, give_way);
    switch (result.end) {
        case Writer::End::all_written:
            return true;
        case Writer::End::gave_way:
        case Writer::End::timed_out:
            stalled_ = true;  // the terminal does not read: an ending must not hang on it
            return false;
        case Writer::End::failed:
            break;
    }
    return false;  // a terminal that hung up takes nothing more
}

}  // namespace host
