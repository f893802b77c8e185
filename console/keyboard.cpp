#include "console/keyboard.h"

namespace console {

namespace {

bool goes_down(const KeyEvent& event) {
    return event.action != KeyAction::release;
}

bool ctrl_without_alt(const KeyEvent& event) {
    return event.modifiers.ctrl && !event.modifiers.alt;
}

// Scroll Lock, or Pause on enhanced keyboards, going down with Ctrl and not Alt.
bool is_ctrl_break(const KeyEvent& event) {
    return goes_down(event) && ctrl_without_alt(event) &&
           (event.key == PhysicalKey::scroll_lock || event.key == PhysicalKey::pause);
}

bool is_ctrl_num_lock(const KeyEvent& event) {
    return goes_down(event) && ctrl_without_alt(event) && event.key == PhysicalKey::num_lock;
}

bool is_ctrl_print_screen(const KeyEvent& event) {
    return goes_down(event) && event.modifiers.ctrl && event.key == PhysicalKey::print_screen;
}

// The keys that neither end a halt nor reach the buffer while halted.
bool leaves_halt_standing(PhysicalKey key) {
    switch (key) {
        case PhysicalKey::shift:
        case PhysicalKey::ctrl:
        case PhysicalKey::alt:
        case PhysicalKey::caps_lock:
        case PhysicalKey::num_lock:
        case PhysicalKey::scroll_lock:
        case PhysicalKey::insert:
            return true;
        default:
            return false;
    }
}

}  // namespace

Keyboard::Keyboard(EventPump* pump) : pump_(pump) {}

// --- Watcher side.

void Keyboard::key_event(const KeyEvent& event) {
    std::lock_guard lock(mutex_);
    // Every key going down ends a running pause, special keys and modifiers alone too.
    if (goes_down(event)) {
        pausing_.store(false);
    }
    if (halted_.load()) {
        key_event_while_halted(event);
    } else if (is_ctrl_break(event)) {
        record(request::break_pending);
    } else if (is_ctrl_num_lock(event)) {
        record(request::halt);
    } else {
        if (is_ctrl_print_screen(event)) {
            record(request::echo);
        }
        if (goes_down(event) && event.delivers) {
            buffer_.push_back(*event.delivers);
            buffered_.store(buffer_.size());
        }
    }
    note_event_locked();
}

// While halted every key is discarded; all but the lock and shift keys end the halt, and
// Ctrl+Break only ends the halt instead of the program.
void Keyboard::key_event_while_halted(const KeyEvent& event) {
    if (is_ctrl_break(event) || !leaves_halt_standing(event.key)) {
        record(request::halt);
    }
}

void Keyboard::clock_tick() {
    std::lock_guard lock(mutex_);
    if (!pausing_.load() || !ticks_left_) {
        return;
    }
    if (--*ticks_left_ <= 0) {
        pausing_.store(false);
        note_event_locked();
    }
}

void Keyboard::signal_break() {
    std::lock_guard lock(mutex_);
    pausing_.store(false);
    record(halted_.load() ? request::halt : request::break_pending);
    note_event_locked();
}

void Keyboard::request_present() {
    // A waiting flow has shown the screen already: no need to wake it.
    record(request::present_due);
}

void Keyboard::wake() {
    std::lock_guard lock(mutex_);
    note_event_locked();
}

void Keyboard::record(std::uint32_t which) {
    requests_.fetch_or(which, std::memory_order_release);
}

void Keyboard::note_event_locked() {
    events_.fetch_add(1);
    changed_.notify_all();
}

// --- Flow side.

void Keyboard::mark_looked() const {
    looked_at_ = events_.load();
}

std::optional<PcKey> Keyboard::take_key() {
    mark_looked();
    if (buffered_.load() == 0) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    if (buffer_.empty()) {
        return std::nullopt;
    }
    PcKey key = buffer_.front();
    buffer_.pop_front();
    buffered_.store(buffer_.size());
    return key;
}

bool Keyboard::key_waiting() const {
    mark_looked();
    return buffered_.load() != 0;
}

void Keyboard::discard_keys() {
    std::lock_guard lock(mutex_);
    buffer_.clear();
    buffered_.store(0);
}

std::uint64_t Keyboard::event_count() const {
    return events_.load();
}

void Keyboard::wait_for_event(std::uint64_t seen) {
    if (pump_ != nullptr) {
        while (events_.load() == seen) {
            pump_->pump(*this);
        }
        return;
    }
    flow_waiting_.store(true, std::memory_order_release);
    tell_clocks();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return events_.load() != seen; });
    }
    flow_waiting_.store(false, std::memory_order_release);
    tell_clocks();
}

void Keyboard::tell_clocks() const {
    if (clock_listener_) {
        clock_listener_();
    }
}

void Keyboard::wait_for_news() {
    wait_for_event(looked_at_);
}

bool Keyboard::recorded(std::uint32_t which) const {
    return (requests_.load(std::memory_order_acquire) & which) != 0;
}

bool Keyboard::take_request(std::uint32_t which) {
    mark_looked();
    return (requests_.fetch_and(~which, std::memory_order_acq_rel) & which) != 0;
}

void Keyboard::clear_present_due() {
    if ((requests_.load(std::memory_order_relaxed) & request::present_due) != 0) {
        requests_.fetch_and(~request::present_due, std::memory_order_relaxed);
    }
}

void Keyboard::set_halted(bool halted) {
    halted_.store(halted, std::memory_order_release);
}

void Keyboard::pause(std::optional<std::int64_t> limit_ticks) {
    {
        std::lock_guard lock(mutex_);
        ticks_left_ = limit_ticks;
        pausing_.store(true);
    }
    // However the wait ends (a test script may run out), the pause is over afterwards.
    struct PauseOver {
        std::atomic<bool>& pausing;
        ~PauseOver() { pausing.store(false); }
    } pause_over{pausing_};
    if (pump_ != nullptr) {
        while (pausing_.load()) {
            pump_->pump(*this);
        }
        return;
    }
    tell_clocks();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !pausing_.load(); });
}

}  // namespace console
