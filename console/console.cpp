/*
 * Connects the screen and keyboard to the host's presenter, event source, printer and streams.
 * Before each wait for input the screen is presented if it has changed, and then the wait hook
 * runs.
 */
#include "console/console.h"

#include <stdexcept>
#include <utility>

namespace console {

namespace {

const ConsoleHost& checked(const ConsoleHost& host) {
    if (host.events == nullptr) {
        throw std::invalid_argument("the console needs an event source");
    }
    return host;
}

}  // namespace

Console::Console(ConsoleHost host) : host_(checked(host)) {
    if (host_.printer != nullptr) {
        printer_echo_.emplace(*host_.printer, [this] {
            check_break();
            // Tells the printer echo whether it is still the screen's current echo, after a break
            // check.
            return screen_.echo() == &*printer_echo_;
        });
    }
}

// --- Waiting.

void Console::present() {
    // An unchanged version means the presenter already has this screen.
    if (host_.presenter == nullptr || presented_version_ == screen_.version()) {
        return;
    }
    host_.presenter->present(screen_);
    presented_version_ = screen_.version();
}

void Console::run_wait_hook() {
    if (wait_hook_) {
        wait_hook_();
    }
}

void Console::before_waiting() {
    present();
    run_wait_hook();
}

void Console::wait_for_input(std::optional<Instant> deadline) {
    before_waiting();
    host_.events->wait(keyboard_, deadline);
}

void Console::on_wait(std::function<void()> hook) {
    wait_hook_ = std::move(hook);
}

// --- Running the flow.

int Console::run(const std::function<void()>& flow) {
    // The inner try sits inside the outer one so that a ProgramEnd thrown while an error is being
    // reported is still caught and becomes the exit status.
    try {
        try {
            flow();
            common_ending(exit_status::done);
        } catch (const RunTimeError& error) {
            report_error(error);
        }
    } catch (const ProgramEnd& end) {
        return end.exit_status;
    }
}

// Without host streams, input counts as the console.
bool Console::input_is_console() const {
    return host_.streams == nullptr || host_.streams->input_is_console();
}

bool Console::output_is_console() const {
    return host_.streams == nullptr || host_.streams->output_is_console();
}

}  // namespace console
