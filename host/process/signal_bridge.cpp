#include "host/process/signal_bridge.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace host {

namespace {

// What the handlers reach: the one bridge's notes, its pipe and the connected word.
struct HandlerState {
    std::atomic<std::uint64_t> noted{0};  // one bit per signal number
    std::atomic<console::Keyboard::RequestWord*> word{nullptr};
    std::atomic<int> wake_write{-1};
    std::atomic<bool> taken{false};
};
HandlerState handler_state;
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic<console::Keyboard::RequestWord*>::is_always_lock_free);

constexpr std::uint64_t bit_of(int signal) {
    return std::uint64_t{1} << signal;
}

constexpr std::array ending_signals = {SIGTERM, SIGHUP, SIGQUIT};

void set_in_word(std::uint32_t request) {
    if (auto* word = handler_state.word.load()) {
        word->fetch_or(request, std::memory_order_relaxed);
    }
}

void wake() {
    const int fd = handler_state.wake_write.load();
    if (fd >= 0) {
        const char byte = 0;
        // A full pipe is awake already.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

void on_signal(int signal) {
    const int saved_errno = errno;
    if (signal == SIGALRM) {
        set_in_word(request::frame_due);
    } else {
        handler_state.noted.fetch_or(bit_of(signal));
        set_in_word(request::attention);
        // A wait that is to see input watches the terminal itself: SIGIO needs no wake-up,
        // which would only wake that wait a second time.
        if (signal != SIGIO) {
            wake();
        }
    }
    errno = saved_errno;
}

}  // namespace

SignalBridge::SignalBridge() {
    if (handler_state.taken.exchange(true)) {
        throw std::logic_error("one signal bridge at a time");
    }
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        handler_state.taken = false;
        throw std::system_error(error, std::generic_category(), "making the signal pipe");
    }
    wake_read_.reset(ends[0]);
    wake_write_.reset(ends[1]);
    handler_state.noted = 0;
    handler_state.wake_write = wake_write_.get();

    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int signal : bridged) {
        sigaddset(&action.sa_mask, signal);
    }
    // Interrupted calls go on by themselves; the waits use poll, which returns anyway.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < bridged.size(); ++i) {
        ::sigaction(bridged[i], &action, &former_[i]);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &former_broken_pipe_);
}

SignalBridge::~SignalBridge() {
    ::sigaction(SIGPIPE, &former_broken_pipe_, nullptr);
    for (std::size_t i = 0; i < bridged.size(); ++i) {
        ::sigaction(bridged[i], &former_[i], nullptr);
    }
    handler_state.word = nullptr;
    handler_state.wake_write = -1;
    handler_state.taken = false;
}

void SignalBridge::connect(console::Keyboard::RequestWord* word) {
    handler_state.word = word;
    if (word != nullptr && handler_state.noted.load() != 0) {
        ask_for_attention();
    }
}

// These read and change the state the handlers reach, which the one bridge owns: they are
// members, though the state is not in the object.
// NOLINTBEGIN(readability-convert-member-functions-to-static)
void SignalBridge::ask_for_attention() {
    set_in_word(request::attention);
}

void SignalBridge::ask_for_frame() {
    set_in_word(request::frame_due);
}

bool SignalBridge::take(int signal) {
    if ((handler_state.noted.load() & bit_of(signal)) == 0) {
        return false;
    }
    return (handler_state.noted.fetch_and(~bit_of(signal)) & bit_of(signal)) != 0;
}

bool SignalBridge::noted(int signal) const {
    return (handler_state.noted.load() & bit_of(signal)) != 0;
}

bool SignalBridge::anything_noted() const {
    return handler_state.noted.load() != 0;
}

std::optional<int> SignalBridge::ending_signal() const {
    const std::uint64_t noted = handler_state.noted.load();
    for (int signal : ending_signals) {
        if ((noted & bit_of(signal)) != 0) {
            return signal;
        }
    }
    return std::nullopt;
}
// NOLINTEND(readability-convert-member-functions-to-static)

void SignalBridge::drain() {
    std::array<char, 64> bytes{};
    while (::read(wake_read_.get(), bytes.data(), bytes.size()) > 0) {
    }
}

}  // namespace host
