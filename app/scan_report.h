#pragma once

#include <string_view>

namespace app {

// Where the bus scan's words go: the result lines for the standard output, and one progress
// line that the host shows only where someone watches (a terminal) and takes away again.
class ScanReport {
  public:
    virtual ~ScanReport() = default;
    // One line of the result, without its line end.
    virtual void result_line(std::string_view line) = 0;
    // Replaces the progress line shown so far.
    virtual void progress(std::string_view line) = 0;
    // Takes the progress line away: the scan is over.
    virtual void progress_done() = 0;
};

}  // namespace app
