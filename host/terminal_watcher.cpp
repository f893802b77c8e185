#include "host/terminal_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "host/terminal_session.h"

namespace host {

namespace {

// The keyboard protocol's flags query, then the primary device attributes query, which
// every terminal answers: an answer to the second without one to the first means no.
constexpr std::string_view keyboard_protocol_query = "\x1b[?u\x1b[c";

}  // namespace

TerminalWatcher::TerminalWatcher(TerminalSession& session, console::Keyboard& keyboard)
    : session_(session),
      keyboard_(keyboard),
      decoder_(terminal::DecoderSettings{.erase_character = session.erase_character()}),
      stop_event_(::eventfd(0, EFD_CLOEXEC)) {
    if (!stop_event_) {
        throw std::system_error(errno, std::generic_category(), "watching the terminal");
    }
    session_.write(keyboard_protocol_query);
    thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

TerminalWatcher::~TerminalWatcher() {
    thread_.request_stop();
    const std::uint64_t one = 1;
    while (::write(stop_event_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
}

void TerminalWatcher::run(const std::stop_token& stop) {
    std::array<pollfd, 2> watched{{{session_.fd(), POLLIN, 0}, {stop_event_.get(), POLLIN, 0}}};
    std::array<std::uint8_t, 4096> bytes{};
    while (!stop.stop_requested()) {
        const int timeout =
            decoder_.waiting_for_more() ? static_cast<int>(unfinished_sequence_wait.count()) : -1;
        const int ready = ::poll(watched.data(), watched.size(), timeout);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (ready == 0) {
            take(decoder_.flush());
            continue;
        }
        if (watched[1].revents != 0) {
            return;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            const ssize_t got = ::read(session_.fd(), bytes.data(), bytes.size());
            if (got > 0) {
                take(decoder_.feed(std::span(bytes.data(), static_cast<std::size_t>(got))));
                continue;
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
        }
        // Readable with nothing to read, or not readable at all: the terminal hung up, and
        // its SIGHUP ends the program.
        return;
    }
}

void TerminalWatcher::take(const terminal::DecodedInput& input) {
    // A terminal answers in the order it was asked: the flags come before the attributes.
    if (input.kitty_flags_reply && protocol_ == KeyboardProtocol::asked) {
        session_.push_keyboard_enhancements();
        protocol_ = KeyboardProtocol::enhanced;
    }
    if (input.other_reply && protocol_ == KeyboardProtocol::asked) {
        protocol_ = KeyboardProtocol::plain;
    }
    for (const console::KeyEvent& key : input.keys) {
        keyboard_.key_event(key);
    }
}

}  // namespace host
