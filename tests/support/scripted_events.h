#pragma once

// A scripted host for the console's waits: each time the flow waits, the next step of the
// script is delivered into the keyboard, synchronously, on the flow's own thread, and the
// clock is a fake one that moves only by the script's ticks. So a test runs
// deterministically, without real time, through the same waits as the program.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <variant>
#include <vector>

#include "console/host_interfaces.h"
#include "console/key_event.h"
#include "console/keyboard.h"

namespace support {

// PC clock ticks, one per wait of the flow, so that a pause's end can be pinned to a tick.
// Outside a pause a tick wakes nothing: a waiting flow goes straight on to the next step.
struct Ticks {
    int count = 1;
};
// Time to the nanosecond, for what is timed finer than a clock tick: the fake clock moves on
// by exactly this much. A wait whose deadline falls inside it ends at the deadline and
// leaves the rest for the waits after it; a wait without a deadline lets all of it pass.
struct Elapse {
    console::Instant duration{0};
};
// SIGINT, which counts as Ctrl+Break.
struct SignalBreak {};
// Runs when the script reaches it, e.g. to look at the screen while the flow waits. It may
// deliver events itself; if it delivers none, the flow simply waits on to the next step.
using Action = std::function<void(console::Keyboard&)>;

using Step = std::variant<console::KeyEvent, Ticks, Elapse, SignalBreak, Action>;

// The flow waited once more than the script has steps: the test fails instead of hanging.
class ScriptExhausted : public std::logic_error {
  public:
    ScriptExhausted() : std::logic_error("the flow waited for input after the script ended") {}
};

class ScriptedEvents : public console::EventSource {
  public:
    ScriptedEvents() = default;
    ScriptedEvents(std::initializer_list<Step> steps) : steps_(steps) {}

    void add(Step step) { steps_.push_back(std::move(step)); }
    void add(const std::vector<console::KeyEvent>& keys) {
        steps_.insert(steps_.end(), keys.begin(), keys.end());
    }

    // Takes steps until one delivered a key event or a break, or the clock has reached the
    // deadline.
    void wait(console::Keyboard& keyboard, std::optional<console::Instant> deadline) override;
    // Nothing arrives behind the flow's back: every step waits for a wait. Only the frame
    // timer's request, when one was made, is taken.
    console::Collected collect(console::Keyboard& keyboard) override {
        return keyboard.take_request(frame_due_bit) ? console::Collected::present_due
                                                    : console::Collected::nothing_more;
    }
    // The frame timer of a host, while the flow is busy: the next break check shows the
    // screen.
    static void frame_due(console::Keyboard& keyboard) { keyboard.record(frame_due_bit); }
    console::Instant now() const override { return now_; }

    // Moves the clock on to the next PC clock tick, as many times.
    void pass_ticks(int count);

    // Steps not yet delivered (a Ticks or Elapse step counts once however much is left).
    std::size_t steps_left() const { return steps_.size(); }
    // How many steps the flow's waits have taken (each tick of a Ticks step counts, and
    // each wait that ended inside an Elapse step).
    std::size_t waits() const { return waits_; }

  private:
    static constexpr std::uint32_t frame_due_bit = 1U << 8;
    static_assert((frame_due_bit & ~console::request::host) == 0);

    void take_step(console::Keyboard& keyboard, std::optional<console::Instant> deadline);

    std::deque<Step> steps_;
    std::size_t waits_ = 0;
    console::Instant now_{0};
};

}  // namespace support
