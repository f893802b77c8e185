#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/error_location.h"
#include "console/host_interfaces.h"
#include "console/run_time_error.h"
#include "host/process/output_waiter.h"
#include "host/process/unique_fd.h"
#include "host/process/writer.h"

namespace host {

// How long a printer may take no byte before it is not ready (Device timeout): a line
// printer finishes a line or feeds a page well within it.
inline constexpr std::chrono::seconds printer_patience{10};

// Why a printer failed, as the device tells it.
struct PrinterFailure {
    bool timed_out = false;     // it took nothing for the whole patience
    std::optional<int> status;  // the status lines, from a parallel or USB printer
};

// The target of the printer echo: a printer device, or any file the operator names as the
// printer. Opened on first use, so that a run without the echo never touches it; a file is
// made only outside /dev (see open_output_target). A printer that is not ready (a name
// under /dev that is not there, a FIFO without a reader, a device that takes nothing) is
// waited for through the event loop, which gives way to the break check; after
// `patience` without a byte taken it is Device timeout. A failure raises Device timeout,
// Device fault, Out of paper or Device I/O error.
class PrinterDevice : public console::Printer {
  public:
    PrinterDevice(std::string path, OutputWaiter& waiter,
                  std::chrono::nanoseconds patience = printer_patience);

    std::size_t print(std::string_view bytes) override;

  private:
    bool open_when_ready();  // false when the wait gave way first
    [[noreturn]] void fail(bool timed_out, console::error_location::PrinterOperation operation);

    std::string path_;
    Writer writer_;
    UniqueFd fd_;
};

// What a parallel-port printer's status lines (as the lp driver reports them) say about a
// failed write.
console::ErrorNumber printer_error_from_status(int status);

// The run-time error for a failing printer.
console::ErrorNumber printer_error(const PrinterFailure& failure);

}  // namespace host
