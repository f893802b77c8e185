/*
 * Turns the bytes of the controlling terminal into key events for the keyboard, by one of two
 * paths: the escape-sequence decoder, or the key-code translator and mapper when the session has a
 * VtKeyboard. The decoder can hold an unfinished sequence between reads, so the caller has to come
 * back with finish_if_due once unfinished_deadline has passed.
 */
#include "host/terminal/terminal_input.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "host/terminal/terminal_session.h"
#include "host/terminal/vt_keyboard.h"
#include "terminal/escape_codes.h"

namespace host {

TerminalInput::TerminalInput(TerminalSession& session)
    : session_(session),
      decoder_(terminal::DecoderSettings{.erase_character = session.erase_character()}) {
    // A console in keycode mode would put its answer among the key codes; and it has the
    // whole keyboard already.
    if (session_.vt_keyboard() != nullptr) {
        protocol_ = KeyboardProtocol::plain;
    } else {
        session_.write(terminal::escape_codes::keyboard_protocol_query);
    }
}

TerminalInput::Read TerminalInput::read_available(console::Keyboard& keyboard,
                                                  console::Instant now) {
    std::array<std::uint8_t, 4096> bytes{};
    Read read;
    // These bytes are older than anything read below, so they go first to keep the typing order.
    // They are characters even when key codes follow; the flush leaves no half sequence behind.
    if (const std::string typed_ahead = session_.take_typed_ahead(); !typed_ahead.empty()) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(typed_ahead.data());
        take(decoder_.feed(std::span(first, typed_ahead.size())), keyboard);
        take(decoder_.flush(), keyboard);
    }
    // Reads until nothing is left: 5000 waiting bytes can come as 4096, then 904, then 0. Neither
    // 0 nor EAGAIN counts as failed.
    for (;;) {
        const ssize_t got = ::read(session_.fd(), bytes.data(), bytes.size());
        if (got > 0) {
            read.bytes += static_cast<std::size_t>(got);
            last_bytes_ = now;
            const auto received = std::span(bytes.data(), static_cast<std::size_t>(got));
            if (session_.vt_keyboard() != nullptr) {
                take_key_codes(received, keyboard);
            } else {
                take(decoder_.feed(received), keyboard);
            }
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
    // Counted from the latest bytes, so each arrival restarts the wait: a lone ESC read at 1000 ms
    // is due at 1025 ms.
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
    // When both replies come in one input, the step above has already left asked, so this does not
    // undo enhanced.
    if (input.other_reply && protocol_ == KeyboardProtocol::asked) {
        protocol_ = KeyboardProtocol::plain;
    }
    for (const console::KeyEvent& key : input.keys) {
        keyboard.key_event(key);
    }
}

void TerminalInput::take_key_codes(std::span<const std::uint8_t> bytes,
                                   console::Keyboard& keyboard) {
    // Needs a session with a VtKeyboard; read_available checks that before it calls.
    VtKeyboard& vt = *session_.vt_keyboard();
    const terminal::KeycodeInput input = vt.translator().feed(bytes);
    std::vector<console::KeyEvent> events;
    for (const terminal::TerminalKey& key : input.keys) {
        key_codes_mapper_.map(key, events);
    }
    for (const console::KeyEvent& event : events) {
        keyboard.key_event(event);
    }
    if (input.locks_changed) {
        vt.show_locks();
    }
    // Comes last, so that keys read together with the switch reach the keyboard before it.
    if (input.console_switch) {
        vt.switch_console(*input.console_switch);
    }
}

}  // namespace host
