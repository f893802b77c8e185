#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "card/pio_8255.h"
#include "cli/port_settings.h"

// How the card bus hangs on 21 GPIO lines in place of the 8255: the lines are requested in
// the order of --gpio-lines, so that bit n of every mask below is the nth line named there.
namespace host::gpio_bus {

namespace pio = card::pio_8255;

inline constexpr unsigned data_lines = 8;         // port A
inline constexpr unsigned address_lines = 8;      // port B
inline constexpr unsigned control_lines = 4;      // port C's lower half
inline constexpr unsigned acknowledge_lines = 1;  // port C bit 4
inline constexpr unsigned line_count =
    data_lines + address_lines + control_lines + acknowledge_lines;
static_assert(line_count == cli::gpio_bus_line_count);

// The first line of each group in the request.
inline constexpr unsigned first_data_line = 0;
inline constexpr unsigned first_address_line = first_data_line + data_lines;
inline constexpr unsigned first_control_line = first_address_line + address_lines;
inline constexpr unsigned acknowledge_line = first_control_line + control_lines;

constexpr std::uint64_t lines(unsigned first, unsigned count) {
    return ((std::uint64_t{1} << count) - 1) << first;
}

inline constexpr std::uint64_t data_mask = lines(first_data_line, data_lines);
inline constexpr std::uint64_t address_mask = lines(first_address_line, address_lines);
inline constexpr std::uint64_t control_mask = lines(first_control_line, control_lines);
inline constexpr std::uint64_t acknowledge_mask = lines(acknowledge_line, acknowledge_lines);
inline constexpr std::uint64_t all_lines = lines(0, line_count);

// The lines the kernel is asked to pull down while they are inputs: the acknowledge always,
// so that a card that is missing, unpowered or not wired reads as one that does not answer
// (the fault stop) rather than as noise, and the data lines in a read cycle.
inline constexpr std::uint64_t pulled_down_mask = data_mask | acknowledge_mask;

// Port C's bits as lines: bits 0-3 are the control lines, bit 4 is the acknowledge; bits
// 5-7 have no line.
inline constexpr unsigned port_c_acknowledge_bit = 4;
static_assert(pio::acknowledge == 1U << port_c_acknowledge_bit);
static_assert(pio::port_c_lower_half == (1U << control_lines) - 1);

// The lines of the port at port_offset from the base, and where its bit 0 lies.
struct PortLines {
    std::uint64_t mask;
    unsigned first;
};

constexpr PortLines port_lines(int port_offset) {
    switch (port_offset) {
        case pio::port_a_offset:
            return {data_mask, first_data_line};
        case pio::port_b_offset:
            return {address_mask, first_address_line};
        default:
            return {control_mask | acknowledge_mask, first_control_line};
    }
}
static_assert(acknowledge_line == first_control_line + port_c_acknowledge_bit);

// The signal of the nth line, as the operator wires it ("data 3", "acknowledge").
struct Signal {
    std::string_view group;
    int bit;  // -1: the group has one line
};

constexpr Signal signal_of(unsigned line) {
    if (line < first_address_line) {
        return {"data", static_cast<int>(line - first_data_line)};
    }
    if (line < first_control_line) {
        return {"address", static_cast<int>(line - first_address_line)};
    }
    if (line < acknowledge_line) {
        return {"control", static_cast<int>(line - first_control_line)};
    }
    return {"acknowledge", -1};
}

}  // namespace host::gpio_bus
