#pragma once

// CONTRACT (to be implemented in keyboard.cpp): the keyboard service. The watcher side
// may be called from any thread; the flow side only from the flow thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "console/host_ports.h"
#include "console/key_event.h"

namespace console {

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
    std::uint64_t event_count() const;
    void wait_for_event(std::uint64_t seen);
};

}  // namespace console
