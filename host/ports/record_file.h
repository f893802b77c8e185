#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "host/process/output_loss.h"
#include "host/process/output_waiter.h"
#include "host/process/unique_fd.h"
#include "host/process/writer.h"

namespace host {

// How long the reader of a record (a FIFO's) may take nothing before it counts as stopped.
inline constexpr std::chrono::seconds record_patience{10};

// What a record is called in the operator's messages.
struct RecordNames {
    std::string_view file;   // "trace": "the trace file ...", "the trace FIFO ..."
    std::string_view units;  // what it counts: "lines", "port accesses"
};

// Opens the file of a record for appending, without waiting (see open_output_target);
// throws StartupError with what to do when it cannot: a FIFO without a reader is one. Open
// it only after the privileges are dropped, so that it is opened as the operator. The name
// is shown in messages as outside text (terminal::visible_text).
UniqueFd open_record_file(const std::string& path, RecordNames names);

// The trace and the waveform on one file (the same regular file or FIFO) would spoil each
// other: throws StartupError naming it. A device such as /dev/null may take both.
void refuse_shared_record_file(const UniqueFd& trace, const UniqueFd& waveform,
                               const std::string& waveform_path);

// A file that records the run beside the card test: the trace, the waveform. What is added
// goes out through the one writer; a reader that lags is waited for, giving way to the break
// check, and what it has not taken yet is held and goes out first. The first failure ends
// nothing but the record: the card test goes on, nothing more is written, and loss_report()
// tells at the end what was lost, counted in the units the record was added in. A regular
// file that is no longer under its name at the end (removed, renamed, or the name given to
// another file) is lost as well; a FIFO's units went to its reader and a device's to the
// device, whatever their names lead to by then.
class RecordFile {
  public:
    RecordFile(RecordNames names, std::string path, UniqueFd file, OutputWaiter& waiter,
               std::chrono::nanoseconds patience);

    // One unit of the record (a line of the trace, a port access of the waveform), held
    // until it is sent.
    void add(std::string_view unit);
    // Sends what is held, giving way to the break check.
    void send() { send(GiveWay::to_break_check); }
    // The bytes held and not yet taken by the file.
    std::size_t held() const { return held_.size(); }

    // Before the program waits: sends what is held, giving way to the break check. False
    // once something was lost.
    bool flush();
    // When the program ends: waits for the reader to take what is held, giving way only to
    // an ending signal or SIGINT. Whatever is still held then is lost; so is all of a file
    // that its name no longer leads to.
    void finish();

    // Before finish(): one line for stderr saying that the program waits for the reader to
    // take what it still holds, and for how long; nothing when it holds nothing.
    std::optional<std::string> waiting_report() const;
    // One line for stderr naming the file, the failure and how much of the record reached
    // it; nothing when all of it did.
    std::optional<std::string> loss_report() const;

  private:
    void send(GiveWay give_way);
    void taken(std::size_t bytes);
    void lose(std::string reason);
    void check_still_under_its_name();
    std::string patience_text() const;

    RecordNames names_;
    std::string path_;
    UniqueFd file_;
    Writer writer_;
    std::chrono::nanoseconds patience_;
    std::string held_;                    // made and not yet taken by the file
    std::deque<std::size_t> held_units_;  // the sizes of the units in held_, in order
    OutputLoss loss_;
};

}  // namespace host
