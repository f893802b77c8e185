#pragma once

#include <chrono>

namespace host {

// While the flow is busy (not waiting), SIGALRM every frame period asks the break check
// to show the screen; while it waits, the timer stands, so an idle program wakes nobody.
// The timer is the process's real-time interval timer; it stands again when this ends.
class FrameTimer {
  public:
    static constexpr std::chrono::milliseconds frame_period{16};

    explicit FrameTimer(bool wanted);  // without a terminal nothing is shown: not wanted
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    void start();
    void stop();
    bool running() const { return running_; }

  private:
    bool wanted_;
    bool running_ = false;
};

}  // namespace host
