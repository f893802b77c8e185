#pragma once

// The keyboard service: the keyboard buffer, the special keys recorded for the break check,
// the halt and the pause. The host's event source delivers key events into it; everything
// here runs on the program's one thread, except that the host's signal handlers may set
// bits of the request word.

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>

#include "console/key_event.h"

namespace console {

// What the next check_break must look at, one bit each in one word, so that the check
// costs one load while nothing is recorded.
namespace request {
inline constexpr std::uint32_t echo = 1U << 0;           // Ctrl+PrtSc went down
inline constexpr std::uint32_t halt = 1U << 1;           // Ctrl+NumLock, or a key ending a halt
inline constexpr std::uint32_t break_pending = 1U << 2;  // Ctrl+Break (or SIGINT)
// The bits the host keeps for itself: while one is set, the break check has the host's
// event source collect, which takes them.
inline constexpr std::uint32_t host = 0xFFU << 8;
}  // namespace request

// Ctrl+Break going down: Scroll Lock, or Pause on enhanced keyboards, with Ctrl and not Alt.
bool is_ctrl_break(const KeyEvent& event);
// One of the special keys going down: Ctrl+Break, Ctrl+NumLock or Ctrl+PrtSc.
bool is_special_key(const KeyEvent& event);

class Keyboard {
  public:
    using RequestWord = std::atomic<std::uint32_t>;
    // A signal handler may set bits of it.
    static_assert(RequestWord::is_always_lock_free);

    // --- What the event source delivers.
    void key_event(const KeyEvent& event);  // special keys, halt rules, pause end, buffer
    void signal_break();                    // SIGINT: recorded as Ctrl+Break

    // --- The keyboard buffer.
    std::optional<PcKey> take_key();  // the next buffered key, oldest first
    bool key_waiting() const { return !buffer_.empty(); }
    void discard_keys() { buffer_.clear(); }

    // --- The recorded requests (request::...). A relaxed load: the break check's fast path.
    bool anything_recorded() const { return requests_.load(std::memory_order_relaxed) != 0; }
    bool recorded(std::uint32_t which) const;
    void record(std::uint32_t which) { requests_.fetch_or(which, std::memory_order_relaxed); }
    // Clears one request; true when it was recorded.
    bool take_request(std::uint32_t which);
    // The word itself, for the host's signal handlers.
    RequestWord& request_word() { return requests_; }

    // The flow stands halted inside check_break; keys act differently then.
    void set_halted(bool halted) { halted_ = halted; }
    bool halted() const { return halted_; }

    // The pause of sleep_seconds: a key going down ends it.
    void start_pause() { pausing_ = true; }
    void end_pause() { pausing_ = false; }
    bool pausing() const { return pausing_; }

    // Every key event and break signal delivered so far: a wait that changed it has news.
    std::uint64_t events_delivered() const { return events_delivered_; }

  private:
    void key_event_while_halted(const KeyEvent& event);

    std::deque<PcKey> buffer_;
    RequestWord requests_{0};
    bool halted_ = false;
    bool pausing_ = false;
    std::uint64_t events_delivered_ = 0;
};

}  // namespace console
