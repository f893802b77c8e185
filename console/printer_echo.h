#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "console/host_interfaces.h"
#include "console/screen.h"

namespace console {

// Sends what the print operations write to the printer while the printer echo is on.
class PrinterEcho : public EchoSink {
  public:
    // give_way runs the break check while the printer is waited for, and tells whether the
    // echo is still on afterwards: a Ctrl+PrtSc in the wait drops the rest.
    PrinterEcho(Printer& printer, std::function<bool()> give_way)
        : printer_(printer), give_way_(std::move(give_way)) {}

    void echo_character(std::uint8_t character) override;
    void echo_line_end() override;

  private:
    void send(std::string_view bytes);

    Printer& printer_;
    std::function<bool()> give_way_;
};

}  // namespace console
