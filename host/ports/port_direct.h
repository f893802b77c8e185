#pragma once

#include <cstdint>

#include "card/port_io.h"

namespace host {

// The PIO ports through the processor's in/out instructions (x86 Linux). Construction
// grants the process access to exactly the ports 528-799 (never the whole I/O space);
// destruction gives it back.
//
// The access belongs to the thread that constructs the object: construct it in the flow
// thread, the one that runs the card-bus cycles, before the first screen. The access stays
// after the privileges are dropped.
class DirectPortIo final : public card::PortIo {
  public:
    DirectPortIo();  // throws StartupError when the ports cannot be had
    ~DirectPortIo() override;
    DirectPortIo(const DirectPortIo&) = delete;
    DirectPortIo& operator=(const DirectPortIo&) = delete;

    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;
};

// Whether this system offers direct port access at all (x86, and a kernel that implements
// it). Asks without acquiring anything, so it needs no privilege.
bool direct_port_io_available();

}  // namespace host
