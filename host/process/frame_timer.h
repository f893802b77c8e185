#pragma once

#include <time.h>

#include <chrono>
#include <optional>

namespace host {

// While the flow is busy, SIGALRM every frame period asks the break check to show the
// screen. The timer runs on the thread's own CPU time, so it stands by itself while the
// flow waits: an idle program wakes nobody, and a wait costs no call to stop the timer and
// start it again. (An output that the flow waits for, such as a printer that is not ready,
// shows the frames by its wait's deadline instead.) The timer goes when this ends.
class FrameTimer {
  public:
    static constexpr std::chrono::milliseconds frame_period{16};

    explicit FrameTimer(bool wanted);  // without a terminal nothing is shown: not wanted
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    bool running() const { return timer_.has_value(); }

  private:
    std::optional<timer_t> timer_;
};

}  // namespace host
