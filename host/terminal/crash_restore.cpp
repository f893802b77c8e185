#include "host/terminal/crash_restore.h"

#include <linux/kd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <stdexcept>

namespace host {

namespace {

// Every signal whose default action ends the process and that the program neither handles
// itself (the signal bridge's) nor ignores (SIGPIPE): these of the classic signals, and every
// real-time signal (SIGRTMIN to SIGRTMAX, which the C library counts from after its own).
constexpr std::array<int, 15> classic_fatal_signals = {
    SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, SIGSYS,    SIGTRAP, SIGXCPU,
    SIGXFSZ, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR,
};

template <typename Action>
void for_each_fatal_signal(Action action) {
    for (const int signal : classic_fatal_signals) {
        action(signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        action(signal);
    }
}

struct Armed {
    std::atomic<bool> armed{false};
    int terminal = -1;
    termios modes{};
    std::array<char, CrashRestore::max_bytes> bytes{};
    std::size_t length = 0;
};
Armed armed_state;

struct ArmedKeyboard {
    std::atomic<bool> armed{false};
    int terminal = -1;
    int mode = 0;
    unsigned leds = 0;
};
ArmedKeyboard armed_keyboard;
std::atomic<bool> installed{false};

// A fault from a stack overflow leaves no stack to run the handler on.
alignas(16) std::array<char, 64 * 1024> handler_stack;

void on_fatal(int signal) {
    if (armed_keyboard.armed.exchange(false)) {
        ::ioctl(armed_keyboard.terminal, KDSETLED, armed_keyboard.leds);
        ::ioctl(armed_keyboard.terminal, KDSKBMODE, armed_keyboard.mode);
        // Key codes not read by now would reach the shell as characters.
        ::tcflush(armed_keyboard.terminal, TCIFLUSH);
    }
    if (armed_state.armed.exchange(false)) {
        ::tcsetattr(armed_state.terminal, TCSANOW, &armed_state.modes);
        [[maybe_unused]] const ssize_t written =
            ::write(armed_state.terminal, armed_state.bytes.data(), armed_state.length);
    }
    // The handler was reset to the default when it ran: this ends the process.
    ::raise(signal);
}

// By signal number.
std::array<struct sigaction, NSIG> former_actions{};
stack_t former_stack{};

}  // namespace

CrashRestore::CrashRestore() {
    if (installed.exchange(true)) {
        throw std::logic_error("one crash restore at a time");
    }
    stack_t stack{};
    stack.ss_sp = handler_stack.data();
    stack.ss_size = handler_stack.size();
    ::sigaltstack(&stack, &former_stack);

    struct sigaction action {};
    action.sa_handler = on_fatal;
    sigemptyset(&action.sa_mask);
    // The terminal may belong to another process group by then: setting its modes must
    // not stop the dying process.
    sigaddset(&action.sa_mask, SIGTTOU);
    // sa_flags is an int, and SA_RESETHAND is its sign bit.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    for_each_fatal_signal([&action](int signal) {
        ::sigaction(signal, &action, &former_actions.at(static_cast<std::size_t>(signal)));
    });
}

CrashRestore::~CrashRestore() {
    for_each_fatal_signal([](int signal) {
        ::sigaction(signal, &former_actions.at(static_cast<std::size_t>(signal)), nullptr);
    });
    ::sigaltstack(&former_stack, nullptr);
    disarm();
    disarm_keyboard();
    installed = false;
}

void CrashRestore::arm(int terminal, const termios& modes, std::string_view bytes) {
    armed_state.armed = false;
    armed_state.terminal = terminal;
    armed_state.modes = modes;
    armed_state.length = std::min(bytes.size(), armed_state.bytes.size());
    std::copy_n(bytes.begin(), armed_state.length, armed_state.bytes.begin());
    armed_state.armed = true;
}

void CrashRestore::disarm() {
    armed_state.armed = false;
}

void CrashRestore::arm_keyboard(int terminal, int mode, unsigned leds) {
    armed_keyboard.armed = false;
    armed_keyboard.terminal = terminal;
    armed_keyboard.mode = mode;
    armed_keyboard.leds = leds;
    armed_keyboard.armed = true;
}

void CrashRestore::disarm_keyboard() {
    armed_keyboard.armed = false;
}

}  // namespace host
