/*
 * Arms a periodic timer on the constructing thread's CPU clock and deletes it on destruction.
 * SIGALRM must be handled or blocked by then, since its default action ends the process.
 */
#include "host/process/frame_timer.h"

#include <signal.h>

namespace host {

namespace {

timespec timespec_of(std::chrono::nanoseconds time) {
    // The cast truncates to whole seconds, so 16 ms becomes 0 s and 16,000,000 ns.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
    return {.tv_sec = static_cast<time_t>(seconds.count()),
            .tv_nsec = static_cast<long>((time - seconds).count())};
}

}  // namespace

FrameTimer::FrameTimer(bool wanted) {
    if (!wanted) {
        return;
    }
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    timer_t timer{};
    // Without it the screen is still shown before every wait, only not while busy.
    if (::timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer) != 0) {
        return;
    }
    // The interval repeats the signal; it_value alone would fire once.
    const itimerspec every_frame{.it_interval = timespec_of(frame_period),
                                 .it_value = timespec_of(frame_period)};
    ::timer_settime(timer, 0, &every_frame, nullptr);
    timer_ = timer;
}

FrameTimer::~FrameTimer() {
    if (timer_) {
        ::timer_delete(*timer_);
    }
}

}  // namespace host
