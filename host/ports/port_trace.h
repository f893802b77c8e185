#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "card/port_io.h"
#include "host/ports/record_file.h"
#include "host/process/output_waiter.h"
#include "host/process/unique_fd.h"

namespace host {

// How long the trace's reader (a FIFO's) may take no line before it counts as stopped.
inline constexpr std::chrono::seconds trace_patience = record_patience;

// Opens the trace file for appending, without waiting (see open_output_target); throws
// StartupError with what to do when it cannot: a FIFO without a reader is one. Open it
// only after the privileges are dropped, so that it is opened as the operator.
UniqueFd open_trace_file(const std::string& path);

// Passes every port access on to the ports behind it and appends one line per access to
// the trace file: "out PORT VALUE" or "in PORT VALUE", decimal. Each line is written out
// as it is made, so an ending by signal loses nothing. A reader that lags is waited for,
// giving way to the break check; lines it has not taken yet are held and go out first.
// The first failure ends nothing but the trace: the card test goes on, nothing more is
// written, and loss_report() tells at the end what was lost. A trace file that is no longer
// under its name at the end (removed, renamed, or the name given to another file) is lost
// as well; a FIFO's lines went to its reader and a device's to the device, whatever their
// names lead to by then.
class PortTrace final : public card::PortIo {
  public:
    PortTrace(card::PortIo& ports, std::string path, UniqueFd file, OutputWaiter& waiter,
              std::chrono::nanoseconds patience = trace_patience);

    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;

    // Before the program waits: sends held lines, giving way to the break check. False
    // once a line was lost.
    bool flush() { return record_.flush(); }
    // When the program ends: waits for the reader to take the held lines, giving way only
    // to an ending signal or SIGINT. Whatever is still held then is lost; so is every line
    // of a file that its name no longer leads to.
    void finish() { record_.finish(); }

    // Before finish(): one line for stderr saying that the program waits for the reader to
    // take the lines it still holds, and for how long; nothing when it holds none.
    std::optional<std::string> waiting_report() const { return record_.waiting_report(); }
    // One line for stderr naming the file, the failure and how many lines reached it;
    // nothing when every line did.
    std::optional<std::string> loss_report() const { return record_.loss_report(); }

    RecordFile& record() { return record_; }

  private:
    void write_line(const char* direction, std::uint16_t port, std::uint8_t value);

    card::PortIo& ports_;
    RecordFile record_;
};

}  // namespace host
