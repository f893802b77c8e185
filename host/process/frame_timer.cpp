#include "host/process/frame_timer.h"

#include <sys/time.h>

namespace host {

namespace {

void set_timer(std::chrono::microseconds period) {
    itimerval timer{};
    timer.it_interval.tv_usec = static_cast<suseconds_t>(period.count());
    timer.it_value = timer.it_interval;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

FrameTimer::FrameTimer(bool wanted) : wanted_(wanted) {
    start();
}

FrameTimer::~FrameTimer() {
    stop();
}

void FrameTimer::start() {
    if (wanted_ && !running_) {
        set_timer(frame_period);
        running_ = true;
    }
}

void FrameTimer::stop() {
    if (running_) {
        set_timer(std::chrono::microseconds{0});
        running_ = false;
    }
}

}  // namespace host
