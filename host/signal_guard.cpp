/*
 * Turns a fixed set of signals into calls of the handlers on one dedicated thread. The constructor
 * blocks the signals, opens a signalfd and an eventfd, and then starts the thread, which polls
 * both. The destructor wakes it through the eventfd, joins it, and restores the old mask. Handlers
 * run on that thread, so they must synchronise with the rest of the program and let no exception
 * escape.
 */
#include "host/signal_guard.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

namespace host {

namespace {

constexpr int handled_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGWINCH, SIGTSTP, SIGCONT};

void notify(int event_fd) {
    const std::uint64_t one = 1;
    while (::write(event_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

}  // namespace

SignalGuard::SignalGuard(Handlers handlers) : handlers_(std::move(handlers)) {
    sigemptyset(&handled_);
    for (int signal : handled_signals) {
        sigaddset(&handled_, signal);
    }
    // Blocking comes first: a signalfd delivers only signals that are not handled the default way.
    // The call returns its error instead of setting errno.
    if (const int error = ::pthread_sigmask(SIG_BLOCK, &handled_, &previous_mask_); error != 0) {
        throw std::system_error(error, std::generic_category(), "blocking the signals");
    }
    signals_.reset(::signalfd(-1, &handled_, SFD_CLOEXEC));
    stop_event_.reset(::eventfd(0, EFD_CLOEXEC));
    if (!signals_ || !stop_event_) {
        // Saved before the mask is restored, as that call might change errno.
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
        throw std::system_error(error, std::generic_category(), "watching the signals");
    }
    // Started last, when the descriptors it polls exist and the blocked mask is there to inherit.
    thread_ = std::jthread([this](const std::stop_token& stop) { watch(stop); });
}

SignalGuard::~SignalGuard() {
    thread_.request_stop();
    // The stop request alone does not wake a poll without a timeout; the eventfd does.
    notify(stop_event_.get());
    thread_.join();
    // Drop what arrived after the thread stopped, so unblocking does not end the process.
    const timespec no_wait{};
    while (::sigtimedwait(&handled_, nullptr, &no_wait) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

void SignalGuard::watch(const std::stop_token& stop) {
    pollfd watched[] = {{signals_.get(), POLLIN, 0}, {stop_event_.get(), POLLIN, 0}};
    while (!stop.stop_requested()) {
        if (::poll(watched, 2, -1) < 0) {
            continue;  // EINTR
        }
        // Stopping is looked at before the signals, so one that arrives together with it is left
        // for the destructor to discard.
        if ((watched[1].revents & POLLIN) != 0) {
            return;
        }
        signalfd_siginfo info{};
        if (::read(signals_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            handle(static_cast<int>(info.ssi_signo));
        }
    }
}

void SignalGuard::handle(int signal) {
    switch (signal) {
        case SIGINT:
            if (handlers_.interrupt) {
                handlers_.interrupt();
            }
            break;
        case SIGWINCH:
            if (handlers_.resize) {
                handlers_.resize();
            }
            break;
        case SIGTSTP:
            // The handler must finish before SIGSTOP, which cannot be blocked and halts every
            // thread. A later SIGCONT is read from the signalfd and leads to resume.
            if (handlers_.suspend) {
                handlers_.suspend();
            }
            ::kill(::getpid(), SIGSTOP);
            break;
        case SIGCONT:
            if (handlers_.resume) {
                handlers_.resume();
            }
            break;
        // Reached by SIGTERM, SIGHUP and SIGQUIT. For SIGTERM, 15, the status is 143; _exit runs
        // no destructors, so the ending handler must do all the cleaning up.
        default:
            if (handlers_.ending) {
                handlers_.ending(signal);
            }
            // Nothing of the flow may run on after the terminal was given back.
            ::_exit(exit_status_after_signal(signal));
    }
}

}  // namespace host
