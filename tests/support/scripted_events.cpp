/*
 * Plays a script into the keyboard on a fake clock, one step for each turn of the loop in wait.
 * That loop compares the keyboard's count of delivered events before and after, so a step that
 * delivers nothing leads on to the next unless the deadline is reached. Timed steps shrink in
 * place; others are removed whole.
 */
#include "support/scripted_events.h"

#include <algorithm>

#include "console/pc_ticks.h"

namespace support {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

void ScriptedEvents::pass_ticks(int count) {
    for (int i = 0; i < count; ++i) {
        // Measured from now_ each time, so after a partial Elapse the first tick is shorter than a
        // full one.
        now_ = console::pc_tick_instant(console::first_pc_tick_after(now_));
    }
}

void ScriptedEvents::wait(console::Keyboard& keyboard, std::optional<console::Instant> deadline) {
    const std::uint64_t delivered_before = keyboard.events_delivered();
    // The body runs first, so even a deadline already passed costs one step.
    do {
        take_step(keyboard, deadline);
    } while (keyboard.events_delivered() == delivered_before && !(deadline && now_ >= *deadline));
}

void ScriptedEvents::take_step(console::Keyboard& keyboard,
                               std::optional<console::Instant> deadline) {
    ++waits_;
    if (steps_.empty()) {
        throw ScriptExhausted();
    }
    Step& step = steps_.front();
    if (auto* ticks = std::get_if<Ticks>(&step)) {
        if (ticks->count > 0) {
            pass_ticks(1);
        }
        if (--ticks->count <= 0) {
            steps_.pop_front();
        }
        return;
    }
    if (auto* elapse = std::get_if<Elapse>(&step)) {
        // A wait ends at its deadline, at once when that has passed already.
        console::Instant passed = elapse->duration;
        if (deadline) {
            // With 50 left and the deadline 20 away, 20 pass and 30 stay for later waits.
            passed = std::min(passed, std::max(*deadline - now_, console::Instant{0}));
        }
        now_ += passed;
        elapse->duration -= passed;
        if (elapse->duration <= console::Instant{0}) {
            steps_.pop_front();
        }
        return;
    }
    // Removed before it runs, so an action that itself waits gets the following step, not itself
    // again.
    Step taken = std::move(step);
    steps_.pop_front();
    std::visit(Overloaded{
                   [&](const console::KeyEvent& event) { keyboard.key_event(event); },
                   [&](const SignalBreak&) { keyboard.signal_break(); },
                   [&](const Action& action) { action(keyboard); },
                   [](const Ticks&) {},
                   [](const Elapse&) {},
               },
               taken);
}

}  // namespace support
