#pragma once

#include <cstdint>

// The 8255 on the PIO card and how the card bus hangs on its ports.
namespace card::pio_8255 {

constexpr std::uint8_t bit(int number) {
    return static_cast<std::uint8_t>(1U << number);
}

// --- The four ports, counted from the PIO base.
inline constexpr int port_a_offset = 0;        // data byte
inline constexpr int port_b_offset = 1;        // card-bus address byte
inline constexpr int port_c_offset = 2;        // control lines out, acknowledge in
inline constexpr int control_port_offset = 3;  // 8255 control word

// --- Control word bits (mode set). Mode bits clear: mode 0, plain input/output ports.
inline constexpr std::uint8_t mode_set_flag = bit(7);
inline constexpr std::uint8_t group_a_mode_bits = bit(6) | bit(5);
inline constexpr std::uint8_t port_a_input = bit(4);
inline constexpr std::uint8_t port_c_upper_input = bit(3);
inline constexpr std::uint8_t group_b_mode = bit(2);
inline constexpr std::uint8_t port_b_input = bit(1);
inline constexpr std::uint8_t port_c_lower_input = bit(0);

// Port A and B out, port C lower half out (control lines), upper half in (acknowledge).
inline constexpr std::uint8_t control_word_port_a_output = mode_set_flag | port_c_upper_input;
// The same with port A as input, while the card drives the data lines in a read cycle.
inline constexpr std::uint8_t control_word_port_a_input = control_word_port_a_output | port_a_input;

// --- Port C halves.
inline constexpr std::uint8_t port_c_lower_half = bit(0) | bit(1) | bit(2) | bit(3);
inline constexpr std::uint8_t port_c_upper_half = bit(4) | bit(5) | bit(6) | bit(7);

// --- Card-bus control lines on port C's lower half. The idle line stays high through a
// write cycle and goes low for a read, when the card drives the data lines.
inline constexpr std::uint8_t bus_reset_line = bit(0);
inline constexpr std::uint8_t read_strobe_line = bit(1);
inline constexpr std::uint8_t write_strobe_line = bit(2);
inline constexpr std::uint8_t idle_line = bit(3);

inline constexpr std::uint8_t reset_pattern = bus_reset_line;
inline constexpr std::uint8_t idle_pattern = idle_line;
inline constexpr std::uint8_t write_strobe = write_strobe_line | idle_line;
inline constexpr std::uint8_t read_strobe = read_strobe_line;

// --- The card's answer on port C's upper half.
inline constexpr std::uint8_t acknowledge = bit(4);

// Whether port C, read after it was given `pattern`, shows it on its lower half: the 8255
// reads back its output latch there, so a PIO card at the base does.
constexpr bool reads_back(std::uint8_t port_c, std::uint8_t pattern) {
    return (port_c & port_c_lower_half) == pattern;
}

// Whether one look at port C, during a cycle that put `strobe` on the control lines, shows
// the card's acknowledge: bit 4 counts only beside the strobe read back. A port with nothing
// behind it (a wrong base, a PIO card not seated) reads 255, bit 4 set but 15 on the lower
// half, and that is no answer.
constexpr bool shows_acknowledge(std::uint8_t port_c, std::uint8_t strobe) {
    return (port_c & acknowledge) != 0 && reads_back(port_c, strobe);
}

}  // namespace card::pio_8255
