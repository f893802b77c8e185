#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/host_interfaces.h"
#include "console/keyboard.h"
#include "terminal/key_decoder.h"

namespace host {

class TerminalSession;

// What the terminal sends, read without waiting and decoded into key events for the
// keyboard. At the start it asks whether the terminal has the keyboard protocol's
// progressive enhancements, and switches them on when the answer comes before the answer
// to the device-attributes query that follows it; the flow never waits for either.
//
// The answers are awaited for a while, though: a sequence left unfinished meanwhile is held
// that long, so that an answer split over a slow link is taken whole and never typed into
// an entry; and the program's end waits for an answer not yet seen (swallow_byte), so
// that it does not reach the shell.
class TerminalInput {
  public:
    // A sequence left unfinished this long is taken as it stands (a lone ESC is Escape): the
    // rest of a key sequence that a slow link split comes within it. With the keyboard
    // enhancements the Escape key is a sequence of its own, so an unfinished one is waited
    // for as long as an answer.
    static constexpr std::chrono::milliseconds unfinished_sequence_wait{100};
    // How long the end waits for the keys still held to come up, where the terminal reports
    // it: the Escape that ended the test, the key that answered the return prompt, a key
    // held at a fault stop. Over ssh the release comes a key's press later than the press.
    static constexpr std::chrono::milliseconds release_wait{400};
    // How long after the query its answers are awaited. A terminal answers the device
    // attributes at once; over ssh the answer takes a round trip, which on a slow link
    // (mobile, satellite) comes near a second. A terminal that never answers costs this
    // once, and only for a program that ends within it.
    static constexpr std::chrono::milliseconds reply_wait{1000};

    // Asks the terminal at `now`. `multiplexer`: the terminal is tmux or screen, where an
    // Escape before a key is Escape, then that key.
    TerminalInput(TerminalSession& session, console::Instant now, bool multiplexer = false);

    struct Read {
        std::size_t bytes = 0;  // how many bytes came
        bool hung_up = false;   // the terminal has hung up, or cannot be read any more
    };
    // Reads what there is, in one read where it fits, and delivers it. The reads never
    // wait (the terminal is non-blocking); one that returns nothing at all is the end of
    // the input: the terminal has hung up.
    Read read_available(console::Keyboard& keyboard, console::Instant now);
    // What was typed before the terminal was taken (at the start, or again after a stop):
    // the characters a virtual console's keyboard read then are delivered now, and the
    // bytes still waiting get their Enter back when they are read. Reads nothing.
    void take_typed_ahead(console::Keyboard& keyboard);
    // Whether characters typed before the take-over wait to be delivered: they were read off
    // the terminal already, which no longer polls readable for them.
    bool typed_ahead_waiting() const;
    // When a held, unfinished sequence is to be taken as it stands; nullopt when none is.
    std::optional<console::Instant> unfinished_deadline() const;
    // Takes a held sequence as it stands once its wait is over.
    void finish_if_due(console::Keyboard& keyboard, console::Instant now);

    // Until take_keys_again, the keys read are discarded, each that would deliver something
    // with a beep (the operator cannot see what they would do): keys typed then never act
    // later, unseen. Ctrl+C and Ctrl+Break are noted (break_while_discarding); Ctrl+NumLock
    // and Ctrl+PrtSc keep their effect.
    void discard_keys() { discarding_ = true; }
    bool break_while_discarding() const { return break_while_discarding_; }
    void take_keys_again();

    // Until when the answer to the start-up query is still awaited; nullopt once it came.
    std::optional<console::Instant> reply_deadline() const;
    // Whether a key that the terminal reported going down has not come up yet; only the
    // keyboard enhancements report keys coming up.
    bool keys_down() const;
    // The keys still held are not waited for any more: the enhancements go off.
    void forget_keys_down() { decoder_.forget_keys_down(); }
    // At the end: reads one byte, no more (what follows stays for the shell), and takes it
    // as part of an answer or of a key event that nobody receives. false when the terminal
    // cannot be read.
    bool swallow_byte();

  private:
    enum class KeyboardProtocol : std::uint8_t { asked, enhanced, plain };

    void take(const terminal::DecodedInput& input, console::Keyboard* keyboard);
    // What the line discipline made of the bytes typed before the take-over is undone.
    void feed(std::span<std::uint8_t> bytes, console::Keyboard* keyboard);
    // Bytes typed while the line discipline still turned an Enter into a line feed: as far
    // as `read` holds those, they get their Enter back.
    void give_typed_ahead_enter_back(std::span<std::uint8_t> read);
    // Key codes of a virtual console's keyboard in keycode mode.
    void take_key_codes(std::span<const std::uint8_t> bytes, console::Keyboard& keyboard);
    // One key to the keyboard, or discarded, or forgotten (nullptr).
    void deliver(const console::KeyEvent& key, console::Keyboard* keyboard);

    TerminalSession& session_;
    terminal::KeyDecoder decoder_;
    terminal::PcKeyMapper key_codes_mapper_;
    KeyboardProtocol protocol_ = KeyboardProtocol::asked;
    console::Instant last_bytes_{0};
    console::Instant asked_at_;
    bool reply_seen_ = false;
    bool discarding_ = false;
    bool break_while_discarding_ = false;
    // Bytes from before the take-over still to be read, and whether their Enter came as a
    // line feed.
    std::size_t typed_ahead_bytes_ = 0;
    bool enter_was_line_feed_ = false;
};

}  // namespace host
