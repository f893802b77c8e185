#include "host/ports/record_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/output_target.h"
#include "host/startup_error.h"

namespace host {

UniqueFd open_record_file(const std::string& path, RecordNames names) {
    const std::string file(names.file);
    OutputTarget target = open_output_target(path);
    if (target.outcome == OutputTarget::Outcome::opened) {
        return std::move(target.fd);
    }
    if (target.fifo && target.error == ENXIO) {
        throw StartupError("the " + file + " FIFO " + path +
                           " has no reader: start the program that reads it first");
    }
    if (target.error == ENOENT && target.outcome == OutputTarget::Outcome::not_ready) {
        throw StartupError("the " + file + " file " + path +
                           " is not there, and nothing is made under /dev: name a file "
                           "outside /dev or a device that exists");
    }
    throw StartupError("cannot open the " + file + " file " + path + " (" +
                       std::strerror(target.error) + "): name a file you may write");
}

void refuse_shared_record_file(const UniqueFd& trace, const UniqueFd& waveform,
                               const std::string& waveform_path) {
    struct stat a {};
    struct stat b {};
    if (!trace || !waveform || ::fstat(trace.get(), &a) != 0 || ::fstat(waveform.get(), &b) != 0) {
        return;
    }
    const bool shares =
        (S_ISREG(a.st_mode) || S_ISFIFO(a.st_mode)) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (shares) {
        throw StartupError("the trace and the waveform would both go to " + waveform_path +
                           ": give each a file of its own");
    }
}

RecordFile::RecordFile(RecordNames names, std::string path, UniqueFd file, OutputWaiter& waiter,
                       std::chrono::nanoseconds patience)
    : names_(names),
      path_(std::move(path)),
      file_(std::move(file)),
      writer_(waiter, patience),
      patience_(patience) {}

void RecordFile::add(std::string_view unit) {
    ++units_made_;
    if (lost_) {
        return;
    }
    if (unit.empty()) {
        ++units_written_;  // nothing to wait for
        return;
    }
    held_.append(unit);
    held_units_.push_back(unit.size());
}

void RecordFile::send(GiveWay give_way) {
    if (held_.empty() || lost_) {
        return;
    }
    const Writer::Result result = writer_.write(file_.get(), held_, give_way);
    taken(result.written);
    switch (result.end) {
        case Writer::End::all_written:
        case Writer::End::gave_way:
            break;
        case Writer::End::timed_out:
            lose("its reader took nothing for " + patience_text());
            break;
        case Writer::End::failed:
            lose(std::strerror(result.error));
            break;
    }
}

void RecordFile::taken(std::size_t bytes) {
    held_.erase(0, bytes);
    // A unit cut off counts only once its last byte is in.
    while (bytes > 0 && !held_units_.empty()) {
        std::size_t& front = held_units_.front();
        if (front > bytes) {
            front -= bytes;
            return;
        }
        bytes -= front;
        held_units_.pop_front();
        ++units_written_;
    }
}

void RecordFile::lose(std::string reason) {
    lost_ = std::move(reason);
    held_.clear();
    held_units_.clear();
}

bool RecordFile::flush() {
    send(GiveWay::to_break_check);
    return !lost_;
}

void RecordFile::finish() {
    send(GiveWay::to_endings);
    if (!held_.empty() && !lost_) {
        lose("the program ended before its reader took the last lines");
    }
}

std::string RecordFile::patience_text() const {
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(patience_).count()) + " s";
}

std::optional<std::string> RecordFile::waiting_report() const {
    if (held_.empty() || lost_) {
        return std::nullopt;
    }
    return "waiting up to " + patience_text() + " for the reader of the " +
           std::string(names_.file) + " file " + path_ +
           " to take the last lines (Ctrl+C gives up)";
}

std::optional<std::string> RecordFile::loss_report() const {
    if (!lost_) {
        return std::nullopt;
    }
    return "the " + std::string(names_.file) + " file " + path_ + " is incomplete: " + *lost_ +
           "; " + std::to_string(units_written_) + " of " + std::to_string(units_made_) + " " +
           std::string(names_.units) + " reached it";
}

}  // namespace host
