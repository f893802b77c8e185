/*
 * Hands the keyboard one step of the script per wait, from the front of the queue; a Ticks step
 * stays there until its count runs out.
 */
#include "support/scripted_pump.h"

namespace support {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace

void ScriptedPump::pump(console::Keyboard& keyboard) {
    ++waits_;
    if (steps_.empty()) {
        throw ScriptExhausted();
    }
    Step& step = steps_.front();
    if (auto* ticks = std::get_if<Ticks>(&step)) {
        if (ticks->count > 0) {
            keyboard.clock_tick();
        }
        if (--ticks->count <= 0) {
            steps_.pop_front();
        }
        return;
    }
    // Leaves the queue before it runs, so an Action sees steps_left() without itself and may add
    // steps.
    Step taken = std::move(step);
    steps_.pop_front();
    std::visit(Overloaded{
                   [&](const console::KeyEvent& event) { keyboard.key_event(event); },
                   [&](const SignalBreak&) { keyboard.signal_break(); },
                   [&](const Action& action) { action(keyboard); },
                   [](const Ticks&) {},
               },
               taken);
}

}  // namespace support
