#pragma once

#include <string>

#include "console/host_ports.h"
#include "console/run_time_error.h"

namespace host {

inline constexpr const char* default_printer_path = "/dev/lp0";

// The target of the printer echo: a printer device (or any file that can be opened for
// writing). Opened on first use, so that a run without the echo never touches it.
// A failure raises Device timeout, Device fault, Out of paper or Device I/O error.
class PrinterDevice : public console::Printer {
  public:
    explicit PrinterDevice(std::string path = default_printer_path);
    ~PrinterDevice() override;
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    void print(std::string_view bytes) override;

  private:
    [[noreturn]] void fail(std::uint16_t operation) const;

    std::string path_;
    int fd_ = -1;
};

// What a parallel-port printer's status lines (as the lp driver reports them) say about a
// failed write.
console::ErrorNumber printer_error_from_status(int status);

}  // namespace host
