/*
 * Writes scan results and a self-erasing progress line through the plain command host. The width
 * of the progress line on screen is the shared state: progress() sets it, and progress_done()
 * blanks that many columns and resets it. Zero means nothing is shown, so repeated clearing writes
 * nothing.
 */
#include "host/scan_streams.h"

#include <string>

#include "host/plain_command_host.h"
#include "host/terminal/standard_streams.h"

namespace host {

namespace {

constexpr int standard_output = 1;
constexpr int standard_error = 2;

}  // namespace

ScanStreams::ScanStreams(PlainCommandHost& plain)
    : plain_(plain), progress_shown_on_terminal_(standard_error_is_terminal()) {}

ScanStreams::~ScanStreams() {
    progress_done();
}

std::string ScanStreams::blanked() const {
    if (progress_width_ == 0) {
        return {};
    }
    // For a width of 3 this is a return, three blanks and a return, leaving the cursor at column
    // 0.
    return "\r" + std::string(progress_width_, ' ') + "\r";
}

void ScanStreams::result_line(std::string_view line) {
    // Where both streams are the terminal, the result line takes the progress line's place.
    progress_done();
    plain_.write_to(standard_output, std::string(line) + "\n");
}

void ScanStreams::progress(std::string_view line) {
    if (!progress_shown_on_terminal_) {
        return;
    }
    // The old line is blanked first, or a shorter new one would leave its tail visible.
    std::string text = progress_width_ > 0 ? blanked() : std::string("\r");
    text += line;
    plain_.write_to(standard_error, text);
    progress_width_ = line.size();
}

void ScanStreams::progress_done() {
    if (progress_width_ == 0) {
        return;
    }
    plain_.write_to(standard_error, blanked());
    progress_width_ = 0;
}

}  // namespace host
