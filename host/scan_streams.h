#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/scan_report.h"

namespace host {

class PlainCommandHost;

// The bus scan's report on the standard streams: the result lines on the standard output,
// the progress line on the standard error only while that is a terminal, rewritten in
// place after a carriage return and blanked again when the scan is over, or when the run
// ends any other way, so that the standard error is left clean.
class ScanStreams final : public app::ScanReport {
  public:
    explicit ScanStreams(PlainCommandHost& plain);
    ~ScanStreams() override;
    ScanStreams(const ScanStreams&) = delete;
    ScanStreams& operator=(const ScanStreams&) = delete;

    void result_line(std::string_view line) override;
    void progress(std::string_view line) override;
    void progress_done() override;

  private:
    // The carriage return and blanks that take the progress line away.
    std::string blanked() const;

    PlainCommandHost& plain_;
    bool progress_shown_on_terminal_;
    std::size_t progress_width_ = 0;
};

}  // namespace host
