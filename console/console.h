#pragma once

// The console services as the program and the card interface call them. Every screen
// operation and poll runs check_break first, so the break check stands between every two
// steps of the program.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/host_ports.h"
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
    EventPump* pump = nullptr;           // tests only
};

class Console {
  public:
    explicit Console(ConsoleHost host);

    // --- Text screen.
    void clear_screen();
    void set_text_viewport(int top, int bottom);
    void locate(std::optional<int> row, std::optional<int> column,
                std::optional<int> cursor_visible = std::nullopt);
    void set_color(int foreground, int background);
    void print_text(std::string_view text, bool line_end);
    void print_integer(Integer value, bool line_end);
    void print_formatted(std::string_view picture, Integer value);

    // --- Line input.
    Text input_line(std::string_view prompt);

    // --- Keyboard, pause, bell, ending.
    Text poll_key();
    void sleep_seconds(std::int32_t seconds);
    void beep();
    [[noreturn]] void end_program(int exit_status = exit_status::done);

    // --- Break check and the console's own endings.
    void check_break();  // one relaxed atomic load when nothing is recorded
    [[noreturn]] void break_ending();
    [[noreturn]] void report_error(const RunTimeError& error);

    // Runs the program's flow: a RunTimeError becomes the error report, every ending
    // becomes its exit status. Returns the exit status.
    int run(const std::function<void()>& flow);

    // --- Waiting: present the screen, run the wait hooks, then block until an event came
    // after the flow last looked at the keyboard (take_key, key_waiting, the break check's
    // requests); so look, then wait, and a key arriving in between is not slept over.
    void wait_for_input();
    // What every wait of the flow does first: show the screen, run the wait hooks.
    void before_waiting();
    void present();
    void on_wait(std::function<void()> hook);  // e.g. flush the port trace

    Screen& screen();
    Keyboard& keyboard();
    StandardStreams* streams();

  private:
    void check_break_slow();
    // One pass over the recorded requests; true when a break is pending.
    bool take_requests();
    void switch_printer_echo();
    Text key_from_standard_input();
    void run_wait_hooks();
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
    std::vector<std::function<void()>> wait_hooks_;
    // The screen version at the last poll that found no key; reset by a key.
    std::optional<std::uint64_t> idle_poll_version_;
    std::optional<std::uint64_t> presented_version_;
};

inline void Console::check_break() {
    if (keyboard_.anything_recorded()) [[unlikely]] {
        check_break_slow();
    }
}

}  // namespace console
