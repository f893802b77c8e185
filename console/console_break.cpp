// The break check: the special keys recorded by the keyboard watcher take effect here.

#include "console/console.h"

namespace console {

void Console::check_break_slow() {
    // The host has news while the flow is busy: terminal input, a resize, a stop, or the
    // frame timer.
    if (keyboard_.recorded(request::host) &&
        host_.events->collect(keyboard_) == Collected::present_due) {
        present();
    }
    bool break_pending = take_requests();
    // Halted: the program stands here, the screen shown, until a key ends the halt.
    if (keyboard_.halted()) {
        while (keyboard_.halted()) {
            wait_for_input();
            break_pending = take_requests();
        }
        last_halt_end_ = host_.events->now();
    }
    if (break_pending) {
        break_ending();
    }
}

bool Console::take_requests() {
    for (;;) {
        if (keyboard_.take_request(request::echo)) {
            switch_printer_echo();
        } else if (keyboard_.take_request(request::halt)) {
            keyboard_.set_halted(!keyboard_.halted());
        } else if (keyboard_.recorded(request::break_pending)) {
            keyboard_.set_halted(false);
            return true;
        } else {
            return false;
        }
    }
}

void Console::switch_printer_echo() {
    printer_echo_on_ = !printer_echo_on_;
    // Nothing goes to the printer while the standard output is redirected.
    const bool sending = printer_echo_on_ && printer_echo_ && output_is_console();
    screen_.set_echo(sending ? &*printer_echo_ : nullptr);
}

}  // namespace console
