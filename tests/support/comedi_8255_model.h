#pragma once

// A comedi 8255 subdevice as the kernel's 8255 drivers present one: a simulated 8255 with
// the simulated turnout card on its card bus, reached through the two comedilib calls the
// comedi port backend makes.
//
// As in the drivers, configuring one channel configures its group (port A channels 0-7,
// port B 8-15, port C 16-19 and 20-23), and every configuration writes the whole mode-set
// control word to the chip, made from the directions of all four groups. A bitfield call
// writes the ports that hold a channel of the write mask, from the subdevice's state of
// all 24 channels, and then reads all three ports: output lines read what they were given,
// input lines what the card drives. The chip drives only its output ports, so writes reach
// the card only on output groups.
//
// Stricter than the drivers, so that a backend fault shows: a channel or a write mask
// beyond the 24 channels fails the call (EINVAL).

#include <cstdint>
#include <optional>
#include <vector>

#include "host/ports/comedi_dio.h"
#include "sim/simulated_pio.h"

namespace support {

class Comedi8255Model final : public host::ComediDio {
  public:
    struct ConfigureCall {
        unsigned channel;
        Direction direction;
        friend bool operator==(const ConfigureCall&, const ConfigureCall&) = default;
    };
    struct BitfieldCall {
        std::uint32_t write_mask;
        std::uint32_t bits;
        friend bool operator==(const BitfieldCall&, const BitfieldCall&) = default;
    };

    // The turnout card's address and acknowledge as for the simulated cards.
    explicit Comedi8255Model(int card_address = 128, int ack_after = 1);

    void configure(unsigned channel, Direction direction) override;
    std::uint32_t bitfield(std::uint32_t write_mask, std::uint32_t bits) override;

    // From the nth call on (1 the first), every call fails with EIO.
    void fail_from_call(int n) { fail_from_ = n; }

    // The channels that are outputs, channel n in bit n, as the driver keeps them.
    std::uint32_t output_channels() const { return output_channels_; }
    const std::vector<ConfigureCall>& configure_calls() const { return configure_calls_; }
    const std::vector<BitfieldCall>& bitfield_calls() const { return bitfield_calls_; }
    // The chip with the card behind it: the card's registers, and the control words written.
    const sim::SimulatedPio& chip() const { return chip_; }
    const std::vector<std::uint8_t>& control_words() const { return control_words_; }

  private:
    void count_call();

    sim::SimulatedPio chip_;
    std::uint32_t output_channels_ = 0;  // the driver starts with every group an input
    std::uint32_t state_ = 0;            // the levels last written, all 24 channels
    std::vector<ConfigureCall> configure_calls_;
    std::vector<BitfieldCall> bitfield_calls_;
    std::vector<std::uint8_t> control_words_;
    int calls_ = 0;
    std::optional<int> fail_from_;
};

}  // namespace support
