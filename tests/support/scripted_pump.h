#pragma once

// A scripted host for the keyboard: each time the flow waits, the next step of the script
// is delivered into the keyboard, synchronously, on the flow's own thread. So a test runs
// deterministically, single-threaded, without real time.

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <variant>
#include <vector>

#include "console/host_ports.h"
#include "console/key_event.h"
#include "console/keyboard.h"

namespace support {

// Clock ticks, one per wait of the flow, so that a pause's end can be pinned to a tick.
// Outside a pause a tick wakes nothing: a waiting flow goes straight on to the next step.
struct Ticks {
    int count = 1;
};
// SIGINT, which counts as Ctrl+Break.
struct SignalBreak {};
// Runs when the script reaches it, e.g. to look at the screen while the flow waits. It may
// deliver events itself; if it delivers none, the flow simply waits on to the next step.
using Action = std::function<void(console::Keyboard&)>;

using Step = std::variant<console::KeyEvent, Ticks, SignalBreak, Action>;

// The flow waited once more than the script has steps: the test fails instead of hanging.
class ScriptExhausted : public std::logic_error {
  public:
    ScriptExhausted() : std::logic_error("the flow waited for input after the script ended") {}
};

class ScriptedPump : public console::EventPump {
  public:
    ScriptedPump() = default;
    ScriptedPump(std::initializer_list<Step> steps) : steps_(steps) {}

    void add(Step step) { steps_.push_back(std::move(step)); }
    void add(const std::vector<console::KeyEvent>& keys) {
        steps_.insert(steps_.end(), keys.begin(), keys.end());
    }

    void pump(console::Keyboard& keyboard) override;

    // Steps not yet delivered (a Ticks step counts once however many ticks it has left).
    std::size_t steps_left() const { return steps_.size(); }
    // How often the flow has waited.
    std::size_t waits() const { return waits_; }

  private:
    std::deque<Step> steps_;
    std::size_t waits_ = 0;
};

}  // namespace support
