#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/scan_report.h"
#include "host/process/output_loss.h"
#include "host/process/writer.h"

namespace host {

// The bus scan's report on the standard streams: the result lines on the standard output,
// the progress line on the standard error only while that is a terminal, rewritten in
// place after a carriage return and blanked again when the scan is over, or when the run
// ends any other way, so that the standard error is left clean. The result is what the
// scan is run for: once the standard output takes no more of it (a full disk, /dev/full),
// nothing more is written and loss_report() tells at the end what was lost. Both streams
// are written through `writer`, which waits for nothing but the streams themselves: the
// run catches no signal.
class ScanStreams final : public app::ScanReport {
  public:
    explicit ScanStreams(Writer& writer);
    ~ScanStreams() override;
    ScanStreams(const ScanStreams&) = delete;
    ScanStreams& operator=(const ScanStreams&) = delete;

    void result_line(std::string_view line) override;
    void progress(std::string_view line) override;
    void progress_done() override;

    // One line for stderr naming the lost result and how many of its lines reached the
    // standard output; nothing when every line did.
    std::optional<std::string> loss_report() const;

  private:
    // The carriage return and blanks that take the progress line away.
    std::string blanked() const;
    Writer::Result write_to(int fd, std::string_view bytes);

    Writer& writer_;
    bool progress_shown_on_terminal_;
    std::size_t progress_width_ = 0;
    OutputLoss result_loss_{"lines"};
};

}  // namespace host
