#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The host's lines on stderr at the end of a run, after the program and once the terminal
// is given back: the first on a row of its own below the program's last screen. Each output
// whose loss matters (the trace, the waveform, the scan's result, the help) reports its loss
// here, and the run's exit status then says so:
//
//     host::ClosingLines lines(screen_ends_mid_row);
//     lines.report_loss(trace.loss_report());
//     return lines.exit_status(run_status);
class ClosingLines {
  public:
    explicit ClosingLines(bool screen_ends_mid_row);

    void say(std::string_view text);
    // An output's one line on what it lost; nothing for an output that lost nothing.
    void report_loss(const std::optional<std::string>& loss);
    // The status the run ends with: one that would have ended with `done` ends with
    // `output_lost` once an output reported a loss; any other stands, since it says more
    // about the card.
    int exit_status(int run_status) const;

  private:
    bool new_row_;
    bool lost_ = false;
};

}  // namespace host
