#pragma once

#include <cstdint>

namespace card {

// What a PC reads from an I/O port that nothing answers: the bus lines float high.
inline constexpr std::uint8_t empty_bus = 0xFF;

// Byte-wide access to the PC's I/O ports: the real ports, /dev/port or the simulated cards.
class PortIo {
  public:
    virtual ~PortIo() = default;
    virtual std::uint8_t in(std::uint16_t port) = 0;
    virtual void out(std::uint16_t port, std::uint8_t value) = 0;
};

}  // namespace card
