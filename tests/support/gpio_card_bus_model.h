#pragma once

// A GPIO chip as the kernel's GPIO character device presents one, with the simulated
// turnout card wired to 21 of its lines in place of an 8255: what the gpio port backend
// asks of the chip, answered as the kernel answers it.
//
// Each line of the chip is an input or an output; an output drives its level, an input
// floats (the card sees it low) unless the card drives it. Whenever a call sets a control
// line, the card sees the control lines with what the address and data lines carry; a read
// of the acknowledge line, as an input, is one look of the PC at it; the data lines, as
// inputs, read what the card drives in a read cycle.
//
// As in the kernel: lines are requested only once (a line in use, or requested twice in one
// request, is busy), set-values on an input fails with EPERM, get-values of no line with
// EINVAL, and a chip that has gone away fails every call with ENODEV. Stricter than the
// kernel, so that a backend fault shows: a mask beyond the requested lines fails (EINVAL).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/ports/gpio_chip.h"
#include "sim/simulated_turnout_card.h"

namespace support {

class GpioCardBusModel final : public host::GpioChip {
  public:
    // The chip's line offset of each signal, in the order data 0-7, address 0-7, control
    // 0-3, acknowledge: the Raspberry Pi wiring the documentation shows.
    static const std::vector<unsigned> pi_wiring;
    // That wiring as --gpio-lines gives it.
    static std::vector<std::string> pi_wiring_lines();

    struct Settings {
        unsigned line_count = 28;  // named GPIO0, GPIO1, ...
        std::vector<unsigned> wiring = pi_wiring;
        int card_address = 128;
        int ack_after = 1;
        // A chip that cannot bias its lines, and refuses a request that asks for it
        // (EOPNOTSUPP).
        bool refuses_bias = false;
    };

    struct Call {
        enum class Kind : std::uint8_t { set_directions, set_values, get_values };
        Kind kind;
        std::uint64_t mask;    // outputs for set_directions
        std::uint64_t levels;  // what was set, or what a get returned
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit GpioCardBusModel(Settings settings);
    GpioCardBusModel() : GpioCardBusModel(Settings{}) {}

    host::GpioChipInfo info() override;
    host::GpioLineInfo line_info(unsigned offset) override;
    std::unique_ptr<host::GpioLineRequest> request_inputs(std::span<const unsigned> offsets,
                                                          std::string_view consumer,
                                                          std::uint64_t pulled_down) override;

    // Another name for a line, or another process holding it.
    void name_line(unsigned offset, std::string name);
    void hold_line(unsigned offset, std::string consumer);
    // The chip goes away: every call from now on fails with ENODEV.
    void remove() { removed_ = true; }
    // From the nth call on the requested lines (1 the first), every such call fails with EIO.
    void fail_from_call(int n) { fail_from_ = n; }

    // The offsets requested, in order, and who requested them.
    const std::vector<unsigned>& requested() const { return requested_; }
    const std::string& consumer() const { return consumer_; }
    // The calls on the requested lines, in order.
    const std::vector<Call>& calls() const { return calls_; }
    // Whether each chip line is an output, and the level it drives.
    bool is_output(unsigned offset) const { return lines_.at(offset).output; }
    bool level(unsigned offset) const { return lines_.at(offset).level; }
    // Whether the chip pulls the line down now: an input its request asked that for.
    bool is_pulled_down(unsigned offset) const {
        return lines_.at(offset).pull_down && !lines_.at(offset).output;
    }
    const sim::SimulatedTurnoutCard& card() const { return card_; }

  private:
    class Request;
    struct Line {
        std::string name;
        std::string consumer;
        bool in_use = false;
        bool output = false;
        bool level = false;
        bool pull_down = false;  // while it is an input
    };

    void check_chip() const;
    void count_call();
    void check_mask(std::uint64_t mask) const;
    void set_directions(std::uint64_t outputs, std::uint64_t levels);
    void set_values(std::uint64_t mask, std::uint64_t levels);
    std::uint64_t get_values(std::uint64_t mask);
    // What a bus signal carries: the driven level of an output, low for an input.
    std::uint8_t carried(unsigned first_signal, unsigned count) const;
    void show_control_lines_to_card();

    Settings settings_;
    std::vector<Line> lines_;
    sim::SimulatedTurnoutCard card_;
    std::vector<unsigned> requested_;
    std::string consumer_;
    std::vector<Call> calls_;
    bool removed_ = false;
    int call_count_ = 0;
    std::optional<int> fail_from_;
};

}  // namespace support
