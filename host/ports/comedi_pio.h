#pragma once

#include <cstdint>
#include <memory>

#include "card/port_io.h"
#include "host/ports/comedi_dio.h"

namespace host {

// The PIO card's four ports on a comedi 8255 subdevice, so that the program drives any 8255
// board that Linux supports exactly as the card on the ISA bus. The ports answer at
// pio_base, the base the operator confirms on the first screen; every other port reads 255
// and ignores writes, like a card that is not there.
//
// A write to port A, B or C writes exactly that port's eight channels; a read returns that
// port's eight channels as the subdevice reads them. A mode-set control word for mode 0
// sets the direction of the four groups (port A, port B, port C's lower and upper half),
// one channel of each. The control register cannot be read back: it reads 0.
//
// The comedi drivers run the 8255 in mode 0 and do not reach its control register
// otherwise, so a control word for mode 1 or 2, or a bit set/reset word, which the
// program never sends, is refused with std::system_error (not supported) before anything
// changes; the run then ends as when the port device fails. Failing comedi calls throw
// std::system_error too.
class ComediPio final : public card::PortIo {
  public:
    ComediPio(std::unique_ptr<ComediDio> dio, std::uint16_t pio_base);

    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;

  private:
    void program(std::uint16_t port, std::uint8_t control_word);

    std::unique_ptr<ComediDio> dio_;
    std::uint16_t base_;
};

}  // namespace host
