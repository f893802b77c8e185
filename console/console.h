#pragma once

// The console services as the program and the card interface call them. Every screen
// operation runs check_break first, so the break check stands between every two steps of
// the program; every wait of the flow is one wait of the host's event source.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "console/host_interfaces.h"
#include "console/keyboard.h"
#include "console/printer_echo.h"
#include "console/program_end.h"
#include "console/run_time_error.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/types.h"

namespace console {

// What main (or a test) plugs into the console.
struct ConsoleHost {
    Presenter* presenter = nullptr;      // nullptr: no terminal, the screen is shown nowhere
    StandardStreams* streams = nullptr;  // nullptr: input and output are the console
    Printer* printer = nullptr;          // nullptr: the printer echo sends nothing
    EventSource* events = nullptr;       // required: what the flow waits on, and its clock
};

class Console {
  public:
    explicit Console(ConsoleHost host);

    // --- Text screen, each after the break check.
    void clear_screen() {
        check_break();
        screen_.clear_screen();
    }
    void set_text_viewport(int top, int bottom) {
        check_break();
        screen_.set_text_viewport(top, bottom);
    }
    void locate(std::optional<int> row, std::optional<int> column,
                std::optional<int> cursor_visible = std::nullopt) {
        check_break();
        screen_.locate(row, column, cursor_visible);
    }
    void set_color(int foreground, int background) {
        check_break();
        screen_.set_color(foreground, background);
    }
    void print_text(std::string_view text, bool line_end) {
        check_break();
        screen_.print_text(text, line_end);
    }
    void print_integer(Integer value, bool line_end) {
        check_break();
        screen_.print_integer(value, line_end);
    }
    void print_formatted(std::string_view picture, Integer value) {
        check_break();
        screen_.print_formatted(picture, value);
    }

    // --- Line input: prints the prompt, runs the line editor until Enter and returns the
    // one text item of the accepted line; a line that is not exactly one item brings
    // "Redo from start" and the prompt again.
    Text input_line(std::string_view prompt);

    // --- Keyboard, pause, bell, ending.
    // An idle loop's poll sleeps until something arrives, or until idle_until when given.
    Text poll_key(std::optional<Instant> idle_until = std::nullopt);
    void sleep_seconds(std::int32_t seconds);
    void beep();
    [[noreturn]] void end_program(int exit_status = exit_status::done);

    // --- Break check and the console's own endings.
    void check_break();  // one relaxed atomic load when nothing is recorded
    [[noreturn]] void break_ending();
    [[noreturn]] void report_error(const RunTimeError& error);
    // When the program last went on after a halt; nullopt before the first halt.
    std::optional<Instant> last_halt_end() const { return last_halt_end_; }

    // Runs the program's flow: a RunTimeError becomes the error report, every ending
    // becomes its exit status. Returns the exit status.
    int run(const std::function<void()>& flow);

    // --- Waiting: present the screen, run the wait hook, then wait once on the event
    // source. The caller looks at the keyboard first and again afterwards: whatever came
    // in between is delivered by the wait itself, so nothing is slept over.
    void wait_for_input(std::optional<Instant> deadline = std::nullopt);
    // What every wait of the flow does first: show the screen, run the wait hook.
    void before_waiting();
    void present();
    // The one wait hook (the port trace's flush), in place of any set before.
    void on_wait(std::function<void()> hook);

    // The host's monotonic clock.
    Instant now() const { return host_.events->now(); }

    Screen& screen() { return screen_; }
    Keyboard& keyboard() { return keyboard_; }
    StandardStreams* streams() const { return host_.streams; }

  private:
    void check_break_slow();
    // One pass over the recorded requests; true when a break is pending.
    bool take_requests();
    void switch_printer_echo();
    Text key_from_standard_input();
    void run_wait_hook();
    bool input_is_console() const;
    bool output_is_console() const;
    // The break text, the error report and the return prompt: into the screen while the
    // standard output is the console, else into the redirected output.
    void write_standard_output(std::string_view bytes);
    void return_prompt();
    [[noreturn]] void common_ending(int exit_status);

    ConsoleHost host_;
    Screen screen_;
    Keyboard keyboard_;
    std::optional<PrinterEcho> printer_echo_;
    bool printer_echo_on_ = false;
    std::function<void()> wait_hook_;
    // The screen version at the last poll that found no key; reset by a key.
    std::optional<std::uint64_t> idle_poll_version_;
    std::optional<std::uint64_t> presented_version_;
    std::optional<Instant> last_halt_end_;
};

inline void Console::check_break() {
    if (keyboard_.anything_recorded()) [[unlikely]] {
        check_break_slow();
    }
}

}  // namespace console
