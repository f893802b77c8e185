/*
 * Terminal bytes become key events here along two paths that meet again in deliver. Ordinary input
 * goes through feed, which restores early Enters, then the decoder, then take, which also follows
 * the answers to the start-up query; key codes of a virtual console skip those steps and are
 * translated and mapped instead. The protocol state set by the answers decides how long an
 * unfinished sequence is held and whether held keys are tracked. Typed-ahead input has to be
 * collected before a read, because it sets how many of the coming bytes need their Enter back.
 */
#include "host/terminal/terminal_input.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "host/terminal/terminal_session.h"
#include "host/terminal/vt_keyboard.h"
#include "terminal/escape_codes.h"

namespace host {

namespace {

// Ctrl+C, Ctrl+Break (and its stand-ins) going down.
bool ends_while_discarding(const console::KeyEvent& event) {
    // Character code 3 with a zero second part is what Ctrl+C delivers; its release is excluded
    // below, so that letting go of the keys does not count as a break.
    constexpr console::PcKey ctrl_c{3, 0};
    return console::is_ctrl_break(event) ||
           (event.action != console::KeyAction::release && event.delivers == ctrl_c);
}

}  // namespace

TerminalInput::TerminalInput(TerminalSession& session, console::Instant now, bool multiplexer)
    : session_(session),
      decoder_(terminal::DecoderSettings{.erase_character = session.erase_character(),
                                         .escape_before_key_is_escape = multiplexer}),
      asked_at_(now) {
    // A console in keycode mode would put its answer among the key codes; and it has the
    // whole keyboard already.
    if (session_.vt_keyboard() != nullptr) {
        protocol_ = KeyboardProtocol::plain;
        reply_seen_ = true;  // nothing asked, nothing awaited
    } else {
        session_.write(terminal::escape_codes::keyboard_protocol_query);
    }
}

TerminalInput::Read TerminalInput::read_available(console::Keyboard& keyboard,
                                                  console::Instant now) {
    std::array<std::uint8_t, 4096> bytes{};
    Read read;
    take_typed_ahead(keyboard);
    for (;;) {
        const ssize_t got = ::read(session_.fd(), bytes.data(), bytes.size());
        if (got > 0) {
            read.bytes += static_cast<std::size_t>(got);
            last_bytes_ = now;
            const auto received = std::span(bytes.data(), static_cast<std::size_t>(got));
            if (session_.vt_keyboard() != nullptr) {
                take_key_codes(received, keyboard);
            } else {
                feed(received, &keyboard);
            }
            // Less than the buffer holds was all there was.
            if (received.size() < bytes.size()) {
                // With 5000 bytes waiting, the first read fills all 4096 and goes round again, and
                // the second gets 904 and ends here without another system call.
                return read;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // errno means something only after a failed read, so zero bytes is tested first. EAGAIN is
        // the ordinary end when the input exactly filled the buffer or nothing was there.
        read.hung_up = got == 0 || errno != EAGAIN;
        return read;
    }
}

void TerminalInput::take_typed_ahead(console::Keyboard& keyboard) {
    std::optional<TerminalSession::TypedAhead> typed = session_.take_typed_ahead();
    if (!typed) {
        return;
    }
    // Noted before the check for empty characters: bytes may still wait on the terminal when no
    // characters were read ahead.
    typed_ahead_bytes_ = typed->waiting_bytes;
    enter_was_line_feed_ = typed->enter_was_line_feed;
    std::string& characters = typed->characters;
    if (characters.empty()) {
        return;
    }
    if (enter_was_line_feed_) {
        std::replace(characters.begin(), characters.end(), '\n', '\r');
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(characters.data());
    take(decoder_.feed(std::span(first, characters.size())), &keyboard);
    // These characters are complete in themselves: a trailing ESC must not be held and joined to
    // whatever is read next.
    take(decoder_.flush(), &keyboard);
}

void TerminalInput::give_typed_ahead_enter_back(std::span<std::uint8_t> read) {
    // The typed-ahead bytes may span several reads: with 5 outstanding and 3 read, all 3 are
    // converted and 2 remain, so the next read converts only its first 2. A line feed after those
    // stays a line feed.
    const std::size_t typed = std::min(typed_ahead_bytes_, read.size());
    typed_ahead_bytes_ -= typed;
    if (!enter_was_line_feed_) {
        return;
    }
    constexpr std::uint8_t line_feed = 10;
    constexpr std::uint8_t enter = 13;
    std::replace(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(typed), line_feed, enter);
}

bool TerminalInput::typed_ahead_waiting() const {
    return session_.typed_ahead_waiting();
}

void TerminalInput::feed(std::span<std::uint8_t> bytes, console::Keyboard* keyboard) {
    give_typed_ahead_enter_back(bytes);
    take(decoder_.feed(bytes), keyboard);
}

std::optional<console::Instant> TerminalInput::unfinished_deadline() const {
    if (!decoder_.waiting_for_more()) {
        return std::nullopt;
    }
    const console::Instant taken_as_it_stands =
        last_bytes_ +
        (protocol_ == KeyboardProtocol::enhanced ? reply_wait : unfinished_sequence_wait);
    // While the answer is awaited, what is unfinished may be the first part of it.
    if (const auto reply = reply_deadline()) {
        // The later time wins: 100 ms after bytes that came at 200 ms is 300, but an answer
        // awaited until 1000 holds them until then; bytes at 950 are held until 1050.
        return std::max(taken_as_it_stands, *reply);
    }
    return taken_as_it_stands;
}

void TerminalInput::finish_if_due(console::Keyboard& keyboard, console::Instant now) {
    if (const auto deadline = unfinished_deadline(); deadline && now >= *deadline) {
        take(decoder_.flush(), &keyboard);
    }
}

std::optional<console::Instant> TerminalInput::reply_deadline() const {
    // Only the answer that comes last ends the waiting; the keyboard flags alone leave the
    // deadline in force.
    if (reply_seen_) {
        return std::nullopt;
    }
    return asked_at_ + reply_wait;
}

bool TerminalInput::keys_down() const {
    return protocol_ == KeyboardProtocol::enhanced && decoder_.keys_down();
}

bool TerminalInput::swallow_byte() {
    std::uint8_t byte = 0;
    for (;;) {
        const ssize_t got = ::read(session_.fd(), &byte, 1);
        if (got == 1) {
            // Without a keyboard the keys are dropped, yet the decoder and the answer state still
            // advance, which is what the callers' loops check.
            feed(std::span(&byte, 1), nullptr);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

void TerminalInput::take_keys_again() {
    discarding_ = false;
    // A break noted during one stand must not end the next one.
    break_while_discarding_ = false;
}

// The keys go to the keyboard, or are discarded, or are forgotten (nullptr: the program
// ends).
void TerminalInput::take(const terminal::DecodedInput& input, console::Keyboard* keyboard) {
    // A terminal answers in the order it was asked: the flags come before the attributes.
    if (input.kitty_flags_reply && protocol_ == KeyboardProtocol::asked) {
        session_.push_keyboard_enhancements();
        protocol_ = KeyboardProtocol::enhanced;
        // Keys that went down before come up unreported.
        decoder_.forget_keys_down();
    }
    // When both answers arrive in one read, the branch above has already left the asked state, so
    // the enhancements stay on.
    if (input.other_reply && protocol_ == KeyboardProtocol::asked) {
        protocol_ = KeyboardProtocol::plain;
    }
    reply_seen_ = reply_seen_ || input.other_reply;
    if (keyboard == nullptr) {
        return;
    }
    for (const console::KeyEvent& key : input.keys) {
        deliver(key, keyboard);
    }
}

void TerminalInput::deliver(const console::KeyEvent& key, console::Keyboard* keyboard) {
    if (keyboard == nullptr) {
        return;
    }
    if (!discarding_) {
        keyboard->key_event(key);
    } else if (ends_while_discarding(key)) {
        break_while_discarding_ = true;
    } else if (console::is_special_key(key)) {
        console::KeyEvent effect_only = key;
        // The event keeps its special effect but delivers no key to the program.
        effect_only.delivers.reset();
        keyboard->key_event(effect_only);
    } else if (key.delivers) {
        session_.write(terminal::escape_codes::bell);
    }
}

void TerminalInput::take_key_codes(std::span<const std::uint8_t> bytes,
                                   console::Keyboard& keyboard) {
    // Callers must have checked that the session has a virtual console keyboard.
    VtKeyboard& vt = *session_.vt_keyboard();
    const terminal::KeycodeInput input = vt.translator().feed(bytes);
    std::vector<console::KeyEvent> events;
    for (const terminal::TerminalKey& key : input.keys) {
        key_codes_mapper_.map(key, events);
    }
    for (const console::KeyEvent& event : events) {
        deliver(event, &keyboard);
    }
    if (input.locks_changed) {
        vt.show_locks();
    }
    // The switch comes last, after the keys from the same read have been delivered.
    if (input.console_switch) {
        vt.switch_console(*input.console_switch);
    }
}

}  // namespace host
