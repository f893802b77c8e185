#include "console/keyboard.h"

namespace console {

namespace {

bool goes_down(const KeyEvent& event) {
    return event.action != KeyAction::release;
}

bool ctrl_without_alt(const KeyEvent& event) {
    return event.modifiers.ctrl && !event.modifiers.alt;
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

bool is_ctrl_break(const KeyEvent& event) {
    return goes_down(event) && ctrl_without_alt(event) &&
           (event.key == PhysicalKey::scroll_lock || event.key == PhysicalKey::pause);
}

bool is_special_key(const KeyEvent& event) {
    return is_ctrl_break(event) || is_ctrl_num_lock(event) || is_ctrl_print_screen(event);
}

void Keyboard::key_event(const KeyEvent& event) {
    ++events_delivered_;
    // Every key going down ends a running pause, special keys and modifiers alone too.
    if (goes_down(event)) {
        pausing_ = false;
    }
    if (halted_) {
        key_event_while_halted(event);
    } else if (is_ctrl_break(event)) {
        record(request::break_pending);
    } else if (is_ctrl_num_lock(event)) {
        record(request::halt);
    } else {
        if (is_ctrl_print_screen(event)) {
            record(request::echo);
        }
        if (event.delivers) {
            buffer_.push_back(*event.delivers);
        }
    }
}

// While halted every key is discarded; all but the lock and shift keys end the halt, and
// Ctrl+Break only ends the halt instead of the program.
void Keyboard::key_event_while_halted(const KeyEvent& event) {
    if (is_ctrl_break(event) || !leaves_halt_standing(event.key)) {
        record(request::halt);
    }
}

void Keyboard::signal_break() {
    ++events_delivered_;
    pausing_ = false;
    record(halted_ ? request::halt : request::break_pending);
}

std::optional<PcKey> Keyboard::take_key() {
    if (buffer_.empty()) {
        return std::nullopt;
    }
    const PcKey key = buffer_.front();
    buffer_.pop_front();
    return key;
}

bool Keyboard::recorded(std::uint32_t which) const {
    return (requests_.load(std::memory_order_relaxed) & which) != 0;
}

bool Keyboard::take_request(std::uint32_t which) {
    if ((requests_.load(std::memory_order_relaxed) & which) == 0) {
        return false;
    }
    return (requests_.fetch_and(~which, std::memory_order_relaxed) & which) != 0;
}

}  // namespace console
