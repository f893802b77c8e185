/*
 * Standard error holds at most one progress line, and progress_width_ remembers its length so that
 * it can be wiped. A result line and the destructor both go through progress_done(), which blanks
 * the line and zeroes the width, so calling it again writes nothing.
 */
#include "host/process/scan_streams.h"

#include <cstring>
#include <string>

#include "host/process/standard_streams.h"

namespace host {

namespace {

constexpr int standard_output = 1;
constexpr int standard_error = 2;

}  // namespace

ScanStreams::ScanStreams(Writer& writer)
    : writer_(writer), progress_shown_on_terminal_(standard_error_is_terminal()) {}

// Writes through writer_, held by reference, so the writer must outlive this object.
ScanStreams::~ScanStreams() {
    progress_done();
}

std::string ScanStreams::blanked() const {
    if (progress_width_ == 0) {
        return {};
    }
    return "\r" + std::string(progress_width_, ' ') + "\r";
}

Writer::Result ScanStreams::write_to(int fd, std::string_view bytes) {
    return writer_.write(fd, bytes, GiveWay::to_nothing);
}

void ScanStreams::result_line(std::string_view line) {
    // Where both streams are the terminal, the result line takes the progress line's place.
    progress_done();
    result_loss_.made();
    if (result_loss_.lost()) {
        return;
    }
    const Writer::Result written = write_to(standard_output, std::string(line) + "\n");
    // A line only partly written counts as lost, not as reached.
    if (written.end == Writer::End::all_written) {
        result_loss_.reached(1);
    } else {
        result_loss_.lose(std::strerror(written.error));
    }
}

std::optional<std::string> ScanStreams::loss_report() const {
    return result_loss_.report("the scan's result on standard output");
}

void ScanStreams::progress(std::string_view line) {
    if (!progress_shown_on_terminal_) {
        return;
    }
    // The old text is blanked first: a 7-character line over a 10-character one would otherwise
    // leave 3 old characters standing.
    std::string text = progress_width_ > 0 ? blanked() : std::string("\r");
    text += line;
    write_to(standard_error, text);
    progress_width_ = line.size();
}

void ScanStreams::progress_done() {
    if (progress_width_ == 0) {
        return;
    }
    write_to(standard_error, blanked());
    progress_width_ = 0;
}

}  // namespace host
