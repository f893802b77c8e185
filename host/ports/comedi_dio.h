#pragma once

#include <cstdint>

namespace host {

// The two comedilib calls the comedi port backend makes during a run, on the one digital I/O
// subdevice it was given, as an interface: a modelled subdevice can then stand in for the
// real one. A failing call throws std::system_error.
class ComediDio {
  public:
    enum class Direction : std::uint8_t { input, output };

    virtual ~ComediDio() = default;

    // comedi_dio_config: the channel becomes an input or an output. An 8255's driver sets
    // the whole group that holds the channel.
    virtual void configure(unsigned channel, Direction direction) = 0;

    // comedi_dio_bitfield2 from channel 0: every channel set in write_mask takes its bit of
    // `bits`; then all channels are read, and their levels are returned, channel n in bit n.
    virtual std::uint32_t bitfield(std::uint32_t write_mask, std::uint32_t bits) = 0;
};

}  // namespace host
