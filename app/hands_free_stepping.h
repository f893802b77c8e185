#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include "console/host_interfaces.h"

namespace app {

// The intervals the stepping takes: quick enough to walk a layout, slow enough to watch a
// turnout throw, and never so quick that the steps come back to back.
inline constexpr console::Instant shortest_step_interval = std::chrono::milliseconds(200);
inline constexpr console::Instant longest_step_interval = std::chrono::seconds(60);

// Hands-free stepping of the output test: when the interval passes without a step, the
// test loop steps as if Enter had been pressed. Every step, by Enter or by the time, starts
// the interval again. A halt holds the stepping, and its end starts the interval again too:
// the operator who goes on after a halt gets a whole interval before the next output.
class HandsFreeStepping {
  public:
    HandsFreeStepping(console::Instant interval, console::Instant start)
        : interval_(interval), last_step_(start) {}

    // When the next step falls due, given when the program last went on after a halt.
    console::Instant due(std::optional<console::Instant> last_halt_end) const {
        return std::max(last_step_, last_halt_end.value_or(last_step_)) + interval_;
    }
    void stepped(console::Instant at) { last_step_ = at; }

  private:
    console::Instant interval_;
    console::Instant last_step_;
};

}  // namespace app
