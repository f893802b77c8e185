/*
 * Opens the files that record a run and carries their text out while keeping count of what
 * arrived. A RecordFile queues added units in held_ with their sizes in held_units_; send passes
 * the bytes to the Writer, and taken removes what was written and counts the completed units. A
 * timeout or write error goes to lose, after which units are still counted as made but no longer
 * kept. The owner calls flush before waits and finish at the end, then asks for loss_report.
 */
#include "host/ports/record_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/process/output_target.h"
#include "host/process/startup_error.h"
#include "terminal/visible_text.h"

namespace host {

UniqueFd open_record_file(const std::string& path, RecordNames names) {
    const std::string file(names.file);
    OutputTarget target = open_output_target(path);
    if (target.outcome == OutputTarget::Outcome::opened) {
        return std::move(target.fd);
    }
    const std::string shown = terminal::visible_text(path);
    // Opening a FIFO for writing without blocking gives ENXIO when nobody reads it. A device can
    // give ENXIO too, so the FIFO flag is tested as well.
    if (target.fifo && target.error == ENXIO) {
        throw StartupError("the " + file + " FIFO " + shown +
                           " has no reader: start the program that reads it first");
    }
    if (target.error == ENOENT && target.outcome == OutputTarget::Outcome::not_ready) {
        throw StartupError("the " + file + " file " + shown +
                           " is not there, and nothing is made under /dev: name a file "
                           "outside /dev or a device that exists");
    }
    throw StartupError("cannot open the " + file + " file " + shown + " (" +
                       std::strerror(target.error) + "): name a file you may write");
}

void refuse_shared_record_file(const UniqueFd& trace, const UniqueFd& waveform,
                               const std::string& waveform_path) {
    struct stat a {};
    struct stat b {};
    if (!trace || !waveform || ::fstat(trace.get(), &a) != 0 || ::fstat(waveform.get(), &b) != 0) {
        return;
    }
    // Device and inode together identify a file whatever path led to it, so links to one file are
    // caught too. Inode numbers repeat across file systems, hence both are compared. Looking at
    // the type of one side is enough, since a match means the same file.
    const bool shares =
        (S_ISREG(a.st_mode) || S_ISFIFO(a.st_mode)) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (shares) {
        throw StartupError("the trace and the waveform would both go to " +
                           terminal::visible_text(waveform_path) + ": give each a file of its own");
    }
}

RecordFile::RecordFile(RecordNames names, std::string path, UniqueFd file, OutputWaiter& waiter,
                       std::chrono::nanoseconds patience)
    : names_(names),
      path_(std::move(path)),
      file_(std::move(file)),
      writer_(waiter, patience),
      patience_(patience),
      loss_(std::string(names.units)) {}

void RecordFile::add(std::string_view unit) {
    // Counted before the loss test, so that the total goes on growing after a failure and the
    // report can set what arrived against everything made.
    loss_.made();
    if (loss_.lost()) {
        return;
    }
    if (unit.empty()) {
        // Queued, an empty unit would depend on a later write to be counted, as send returns at
        // once when no bytes are held.
        loss_.reached(1);  // nothing to wait for
        return;
    }
    held_.append(unit);
    held_units_.push_back(unit.size());
}

void RecordFile::send(GiveWay give_way) {
    if (held_.empty() || loss_.lost()) {
        return;
    }
    const Writer::Result result = writer_.write(file_.get(), held_, give_way);
    // What got through is booked before the outcome is looked at: lose empties the queue, and
    // units completed by a write that then failed would otherwise go uncounted.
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

// Keeps the sizes in held_units_ adding up to the length of held_. With units of 10, 10 and 10
// bytes and 15 taken, the first is counted and removed and the second shrinks to 5; the next 5
// bytes taken complete it.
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
        loss_.reached(1);
    }
}

void RecordFile::lose(std::string reason) {
    loss_.lose(std::move(reason));
    // With the queue empty, held() is 0 and later sends have nothing to do.
    held_.clear();
    held_units_.clear();
}

// True does not mean that everything went out: a write that gave way leaves its rest held for the
// next send and still counts as no loss.
bool RecordFile::flush() {
    send(GiveWay::to_break_check);
    return !loss_.lost();
}

void RecordFile::finish() {
    send(GiveWay::to_endings);
    if (!held_.empty() && !loss_.lost()) {
        lose("the program ended before its reader took the last lines");
    }
    // Checked last, after the final write, and also when the record was already lost, because a
    // file gone from its name loses even the units that were written.
    check_still_under_its_name();
}

void RecordFile::check_still_under_its_name() {
    struct stat written {};
    if (::fstat(file_.get(), &written) != 0 || !S_ISREG(written.st_mode)) {
        return;
    }
    struct stat named {};
    // stat follows symbolic links, so a path that is a link to the open file still matches it. A
    // path that leads nowhere counts as replaced.
    if (::stat(path_.c_str(), &named) != 0 || named.st_dev != written.st_dev ||
        named.st_ino != written.st_ino) {
        loss_.lose_all("it was removed, renamed or replaced during the run");
    }
}

std::string RecordFile::patience_text() const {
    // Rounded up, so that a patience of 1500 ms reads "2 s" and one below a second never reads "0
    // s".
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(patience_).count()) + " s";
}

std::optional<std::string> RecordFile::waiting_report() const {
    if (held_.empty() || loss_.lost()) {
        return std::nullopt;
    }
    return "waiting up to " + patience_text() + " for the reader of the " +
           std::string(names_.file) + " file " + terminal::visible_text(path_) +
           " to take the last lines (Ctrl+C gives up)";
}

std::optional<std::string> RecordFile::loss_report() const {
    return loss_.report("the " + std::string(names_.file) + " file " +
                        terminal::visible_text(path_));
}

}  // namespace host
