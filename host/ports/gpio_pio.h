#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "card/port_io.h"
#include "host/ports/gpio_chip.h"

namespace host {

// The PIO card's four ports played on the 21 GPIO lines of the card bus (gpio_bus.h), so
// that a board's GPIO lines drive the bus as the 8255 does. The ports answer at pio_base,
// the base the operator confirms on the first screen; every other port reads 255
// and ignores writes, like a card that is not there.
//
// A mode-set control word for mode 0 sets the direction of the four groups (data lines as
// port A, address lines as port B, control lines as port C's lower half, the acknowledge as
// its upper half) and, as on the 8255, every output starts low. A write to port A, B or C
// sets that port's output lines in one call, so they change together; lines of an input
// group keep what drives them. A read returns the port's lines as they stand (an output
// what it drives): port C gives the control lines in bits 0-3 and the acknowledge in bit 4,
// and 0 in bits 5-7, which have no line. The control register cannot be read back: it
// reads 0.
//
// Before the first mode set every line is an input, as the 8255 after a reset. A control
// word for mode 1 or 2, or a bit set/reset word, which the program never sends, is refused
// with std::system_error (not supported) before anything changes; the run then ends as when
// the port device fails. Failing calls on the lines throw std::system_error too.
class GpioPio final : public card::PortIo {
  public:
    GpioPio(std::unique_ptr<GpioLineRequest> lines, std::uint16_t pio_base,
            std::optional<std::string> bias_refusal = std::nullopt);

    // Why the lines are without their pull-downs, when the chip refused them: for the
    // operator at the end of the run.
    const std::optional<std::string>& bias_refusal() const { return bias_refusal_; }

    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;

  private:
    void program(std::uint16_t port, std::uint8_t control_word);

    std::unique_ptr<GpioLineRequest> lines_;
    std::uint16_t base_;
    std::uint64_t outputs_ = 0;
    std::optional<std::string> bias_refusal_;
};

}  // namespace host
