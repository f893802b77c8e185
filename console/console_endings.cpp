// The endings: the break ending, the error report, the return prompt they share, and the
// common ending behind every way out.

#include <atomic>
#include <string>

#include "console/console.h"

namespace console {

namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::string_view break_text = "*Break*";
constexpr std::string_view return_prompt_text = "Hit any key to return to system";
constexpr std::string_view module_name = "PLOMBIX8";

// A short pause before the waiting keys are discarded, so that keys still arriving from
// the operator's last keystrokes are discarded too instead of ending the prompt.
void wait_briefly() {
    for (int outer = 0; outer < 200; ++outer) {
        for (int inner = 0; inner < 1000; ++inner) {
            std::atomic_signal_fence(std::memory_order_seq_cst);
        }
    }
}

void append_hex4(std::string& out, std::uint16_t value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += digits[(value >> shift) & 0xF];
    }
}

}  // namespace

void Console::break_ending() {
    keyboard_.set_halted(false);
    host_.events->collect(keyboard_);
    keyboard_.discard_keys();
    write_standard_output(break_text);
    return_prompt();
    common_ending(exit_status::done);
}

void Console::report_error(const RunTimeError& error) {
    keyboard_.set_halted(false);
    std::string report(line_end);
    report += error_message(error.number());
    report += " in ";
    report += "line ";
    report += "No line number in ";
    report += "module ";
    report += module_name;
    report += " at address ";
    append_hex4(report, error.where().segment);
    report += ':';
    append_hex4(report, error.where().offset);
    report += line_end;
    write_standard_output(report);
    return_prompt();
    common_ending(exit_status::run_time_error);
}

void Console::write_standard_output(std::string_view bytes) {
    if (output_is_console()) {
        screen_.write_console_output(bytes);
    } else {
        host_.streams->write_output(bytes);
    }
}

void Console::return_prompt() {
    if (!input_is_console() || !output_is_console()) {
        return;
    }
    write_standard_output(line_end);
    write_standard_output(return_prompt_text);
    wait_briefly();
    // The keys still arriving from the operator's last keystrokes go too.
    host_.events->collect(keyboard_);
    keyboard_.discard_keys();
    // Only a key that delivers something ends the wait; modifiers alone and the special
    // keys Ctrl+Break and Ctrl+NumLock never reach the buffer.
    while (!keyboard_.take_key()) {
        wait_for_input();
    }
    keyboard_.discard_keys();
    write_standard_output(line_end);
}

void Console::common_ending(int exit_status) {
    screen_.show_cursor_at_end();
    present();
    run_wait_hook();
    throw ProgramEnd{exit_status};
}

}  // namespace console
