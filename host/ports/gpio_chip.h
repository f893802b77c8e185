#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// The few calls of the kernel's GPIO character device that the gpio port backend makes, as
// interfaces: a modelled chip can then stand in for the real one. A failing call throws
// std::system_error with the errno of the call.
namespace host {

// One request of lines, held until destruction; line n is the nth offset requested, and
// bit n of every mask and value below stands for it.
class GpioLineRequest {
  public:
    virtual ~GpioLineRequest() = default;

    // Set-config: the lines in `outputs` become outputs that drive their bit of `levels`,
    // all others inputs, pulled down where the request asks for it.
    virtual void set_directions(std::uint64_t outputs, std::uint64_t levels) = 0;
    // Set-values: every line in `mask`, all outputs, takes its bit of `levels` in one call.
    virtual void set_values(std::uint64_t mask, std::uint64_t levels) = 0;
    // Get-values: the levels of the lines in `mask` (an output reads what it drives).
    virtual std::uint64_t get_values(std::uint64_t mask) = 0;
};

struct GpioChipInfo {
    std::string name;   // the kernel's name, gpiochipN
    std::string label;  // what its driver calls it
    unsigned lines = 0;
};

struct GpioLineInfo {
    std::string name;      // empty when the chip names none
    bool in_use = false;   // requested by a process or held by a driver
    std::string consumer;  // who holds it, when it is in use and says so
};

// An open GPIO chip.
class GpioChip {
  public:
    virtual ~GpioChip() = default;

    virtual GpioChipInfo info() = 0;
    virtual GpioLineInfo line_info(unsigned offset) = 0;
    // Requests the lines at `offsets`, in that order, as inputs, for `consumer`. The lines
    // in `pulled_down` (bit n for the nth offset) get a pull-down bias whenever they are
    // inputs; a chip that cannot bias may refuse the request for it.
    virtual std::unique_ptr<GpioLineRequest> request_inputs(std::span<const unsigned> offsets,
                                                            std::string_view consumer,
                                                            std::uint64_t pulled_down) = 0;
};

}  // namespace host
