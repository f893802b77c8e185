#include "host/terminal/terminal_input.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>

#include "host/terminal/terminal_session.h"
#include "terminal/escape_codes.h"

namespace host {

TerminalInput::TerminalInput(TerminalSession& session)
    : session_(session),
      decoder_(terminal::DecoderSettings{.erase_character = session.erase_character()}) {
    session_.write(terminal::escape_codes::keyboard_protocol_query);
}

TerminalInput::Read TerminalInput::read_available(console::Keyboard& keyboard,
                                                  console::Instant now) {
    std::array<std::uint8_t, 4096> bytes{};
    Read read;
    for (;;) {
        const ssize_t got = ::read(session_.fd(), bytes.data(), bytes.size());
        if (got > 0) {
            read.bytes += static_cast<std::size_t>(got);
            last_bytes_ = now;
            take(decoder_.feed(std::span(bytes.data(), static_cast<std::size_t>(got))), keyboard);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        read.failed = got < 0 && errno != EAGAIN;
        return read;
    }
}

std::optional<console::Instant> TerminalInput::unfinished_deadline() const {
    if (!decoder_.waiting_for_more()) {
        return std::nullopt;
    }
    return last_bytes_ + unfinished_sequence_wait;
}

void TerminalInput::finish_if_due(console::Keyboard& keyboard, console::Instant now) {
    if (const auto deadline = unfinished_deadline(); deadline && now >= *deadline) {
        take(decoder_.flush(), keyboard);
    }
}

void TerminalInput::take(const terminal::DecodedInput& input, console::Keyboard& keyboard) {
    // A terminal answers in the order it was asked: the flags come before the attributes.
    if (input.kitty_flags_reply && protocol_ == KeyboardProtocol::asked) {
        session_.push_keyboard_enhancements();
        protocol_ = KeyboardProtocol::enhanced;
    }
    if (input.other_reply && protocol_ == KeyboardProtocol::asked) {
        protocol_ = KeyboardProtocol::plain;
    }
    for (const console::KeyEvent& key : input.keys) {
        keyboard.key_event(key);
    }
}

}  // namespace host
