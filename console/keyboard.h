#pragma once

// The keyboard service. The watcher side may be called from any thread; the flow side only
// from the flow thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "console/host_ports.h"
#include "console/key_event.h"

namespace console {

// What the watcher records for the next check_break, one bit each in one atomic word so
// that the check costs one load while nothing is recorded.
namespace request {
inline constexpr std::uint32_t echo = 1U << 0;           // Ctrl+PrtSc went down
inline constexpr std::uint32_t halt = 1U << 1;           // Ctrl+NumLock, or a key ending a halt
inline constexpr std::uint32_t break_pending = 1U << 2;  // Ctrl+Break (or SIGINT)
inline constexpr std::uint32_t present_due = 1U << 3;    // the frame timer: show the screen
}  // namespace request

class Keyboard {
  public:
    explicit Keyboard(EventPump* pump = nullptr);

    // --- Watcher side (any thread).
    void key_event(const KeyEvent& event);  // special keys, halt rules, pause end, buffer
    void clock_tick();                      // one tick of the 18.2 Hz PC clock
    void signal_break();                    // SIGINT: recorded as Ctrl+Break
    void request_present();                 // the frame timer: the screen may be shown
    void wake();                            // anything else that should wake a waiting flow

    // --- Flow side.
    std::optional<PcKey> take_key();  // the next buffered key, oldest first
    bool key_waiting() const;
    void discard_keys();
    // Blocks until at least one event arrived after `seen` was read from event_count().
    // Events: every key event, a break signal, wake(), and the tick that ends a pause;
    // other ticks and the frame timer wake nobody (a waiting flow has shown the screen).
    std::uint64_t event_count() const;
    void wait_for_event(std::uint64_t seen);
    // Blocks until an event arrived after the flow last looked at the buffer or the
    // requests (take_key, key_waiting, take_request): a key that arrives between a look
    // and the wait is never slept over.
    void wait_for_news();

    // The recorded requests (request::...). A relaxed load: the break check's fast path.
    bool anything_recorded() const { return requests_.load(std::memory_order_relaxed) != 0; }
    bool recorded(std::uint32_t which) const;
    // Clears one request; true when it was recorded.
    bool take_request(std::uint32_t which);
    // The screen has just been shown. Does not count as a look (see wait_for_news).
    void clear_present_due();

    // The flow stands halted inside check_break; the watcher treats keys differently then.
    void set_halted(bool halted);
    bool halted() const { return halted_.load(std::memory_order_acquire); }

    // The pause of sleep_seconds: ends after `limit_ticks` clock ticks counted from the
    // first tick after the call (no limit when nullopt), or when a key goes down.
    void pause(std::optional<std::int64_t> limit_ticks);
    bool pausing() const { return pausing_.load(std::memory_order_acquire); }

    // --- The host's clocks. The tick matters only to a pause and the frame timer only to
    // a flow that is busy; while the flow waits for anything but a pause, neither needs to
    // run, so an idle program wakes nobody. The listener (set before the flow starts, from
    // the host) is told whenever that changes.
    bool clocks_needed() const {
        return pausing_.load(std::memory_order_acquire) ||
               !flow_waiting_.load(std::memory_order_acquire);
    }
    void set_clock_listener(std::function<void()> listener) {
        clock_listener_ = std::move(listener);
    }

  private:
    void tell_clocks() const;
    void record(std::uint32_t which);
    void note_event_locked();  // mutex held: one more event, wake the flow
    void key_event_while_halted(const KeyEvent& event);
    void mark_looked() const;

    EventPump* pump_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PcKey> buffer_;                // guarded by mutex_
    std::atomic<std::size_t> buffered_{0};    // buffer_.size(), for lock-free polling
    std::atomic<std::uint64_t> events_{0};    // written under mutex_
    std::atomic<std::uint32_t> requests_{0};  // request:: bits
    std::atomic<bool> halted_{false};         // written by the flow
    std::atomic<bool> pausing_{false};        // set by the flow, cleared by either side
    std::atomic<bool> flow_waiting_{false};   // written by the flow
    std::function<void()> clock_listener_;
    std::optional<std::int64_t> ticks_left_;  // guarded by mutex_
    mutable std::uint64_t looked_at_ = 0;     // flow side only
};

}  // namespace console
