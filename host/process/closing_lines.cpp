/*
 * Prefixes the closing lines on stderr and remembers whether a loss was reported; exit_status
 * reads that memory, so it is asked after the last report_loss.
 */
#include "host/process/closing_lines.h"

#include <cstdio>

#include "console/program_end.h"
#include "host/process/standard_streams.h"

namespace host {

ClosingLines::ClosingLines(bool screen_ends_mid_row)
    : new_row_(screen_ends_mid_row && standard_error_is_terminal()) {}

void ClosingLines::say(std::string_view text) {
    // The precision bounds the print to the view's length, since a string_view need not end in a
    // null byte.
    std::fprintf(stderr, "%sweichentest: %.*s\n", new_row_ ? "\n" : "",
                 static_cast<int>(text.size()), text.data());
    new_row_ = false;
}

void ClosingLines::report_loss(const std::optional<std::string>& loss) {
    if (loss) {
        say(*loss);
        lost_ = true;
    }
}

int ClosingLines::exit_status(int run_status) const {
    return lost_ && run_status == console::exit_status::done ? console::exit_status::output_lost
                                                             : run_status;
}

}  // namespace host
