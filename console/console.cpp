#include "console/console.h"

#include <utility>

namespace console {

Console::Console(ConsoleHost host) : host_(host), keyboard_(host.pump) {
    if (host_.printer != nullptr) {
        printer_echo_.emplace(*host_.printer);
    }
}

// --- Text screen: the break check stands before every operation.

void Console::clear_screen() {
    check_break();
    screen_.clear_screen();
}

void Console::set_text_viewport(int top, int bottom) {
    check_break();
    screen_.set_text_viewport(top, bottom);
}

void Console::locate(std::optional<int> row, std::optional<int> column,
                     std::optional<int> cursor_visible) {
    check_break();
    screen_.locate(row, column, cursor_visible);
}

void Console::set_color(int foreground, int background) {
    check_break();
    screen_.set_color(foreground, background);
}

void Console::print_text(std::string_view text, bool line_end) {
    check_break();
    screen_.print_text(text, line_end);
}

void Console::print_integer(Integer value, bool line_end) {
    check_break();
    screen_.print_integer(value, line_end);
}

void Console::print_formatted(std::string_view picture, Integer value) {
    check_break();
    screen_.print_formatted(picture, value);
}

// --- Waiting.

void Console::present() {
    keyboard_.clear_present_due();
    if (host_.presenter == nullptr || presented_version_ == screen_.version()) {
        return;
    }
    host_.presenter->present(screen_);
    presented_version_ = screen_.version();
}

void Console::run_wait_hooks() {
    for (const auto& hook : wait_hooks_) {
        hook();
    }
}

void Console::before_waiting() {
    present();
    run_wait_hooks();
}

void Console::wait_for_input() {
    before_waiting();
    keyboard_.wait_for_news();
}

void Console::on_wait(std::function<void()> hook) {
    wait_hooks_.push_back(std::move(hook));
}

// --- Running the flow.

int Console::run(const std::function<void()>& flow) {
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

Screen& Console::screen() {
    return screen_;
}

Keyboard& Console::keyboard() {
    return keyboard_;
}

StandardStreams* Console::streams() {
    return host_.streams;
}

bool Console::input_is_console() const {
    return host_.streams == nullptr || host_.streams->input_is_console();
}

bool Console::output_is_console() const {
    return host_.streams == nullptr || host_.streams->output_is_console();
}

}  // namespace console
