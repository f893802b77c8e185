#pragma once

#include <cstdint>

#include "console/host_ports.h"
#include "console/screen.h"

namespace console {

// Sends what the print operations write to the printer while the printer echo is on.
class PrinterEcho : public EchoSink {
  public:
    explicit PrinterEcho(Printer& printer) : printer_(printer) {}

    void echo_character(std::uint8_t character) override;
    void echo_line_end() override;

  private:
    Printer& printer_;
};

}  // namespace console
