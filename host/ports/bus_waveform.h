#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace host {

// What the waveform's header says of the run it shows.
struct WaveformSession {
    std::string program;              // name and version, "weichentest 1.0.0"
    std::string date;                 // when the run started, as the operator reads it
    int pio_base = 0;                 // the base the program drives the PIO card at
    std::optional<int> card_address;  // none: the bus scan, which looks at every card address
};

enum class PortAccess : std::uint8_t { in, out };

// The card bus as a Value Change Dump (IEEE 1364) for GTKWave and PulseView, made from the
// port accesses of the program through the PIO card's 8255. One 1-bit signal per line of
// the bus, named by its job: the control lines of port C's lower half (bus_reset,
// read_strobe, write_strobe, idle), the acknowledge of its upper half, data [7] ... [0] on
// port A and address [7] ... [0] on port B, which GTKWave shows as the buses data[7:0] and
// address[7:0] and sigrok as channels of their own (the VCD reader of Debian's sigrok takes
// 1-bit signals only, and stops at the first value of a wider one); beside them the
// direction of port A from the control word, pio.port_a_input.
//
// Each port access is one time step, in nanoseconds from the first: a write shows the levels
// the 8255 drives, a read the levels it saw on the lines that are inputs, sampled at every
// read even when they did not change (so each look at the acknowledge is a sample of its
// own). A mode set clears the output latches, as on the 8255; a line it makes an input shows
// z (the 8255 does not drive it) until a read sees it, and an input keeps the level it was
// last seen at. The text grows only with the accesses.
class BusWaveform {
  public:
    explicit BusWaveform(WaveformSession session);

    // Appends to `text` what one port access adds, made `since_first` after the first
    // access, whose text begins with the header and the levels of every signal. Accesses
    // that the clock cannot tell apart are 1 ns apart.
    void record(PortAccess access, std::uint16_t port, std::uint8_t value,
                std::chrono::nanoseconds since_first, std::string& text);

    // The signals: 21 lines of the bus and port A's direction.
    static constexpr std::size_t signals = 22;
    // As a VCD names them: "card_bus.data[7]", "pio.port_a_input".
    static std::string signal_name(std::size_t signal);

  private:
    static constexpr std::size_t groups = 4;  // port A, port B, port C's lower and upper half

    void program(std::uint8_t control_word);
    void drive(int port_offset, std::uint8_t value);
    void sample(int port_offset, std::uint8_t value, std::array<bool, signals>& sampled);
    void append_header(std::string& text) const;

    WaveformSession session_;
    std::array<char, signals> levels_{};
    std::array<bool, groups> inputs_{};
    std::optional<std::int64_t> last_time_;  // ns of the last access's step
};

}  // namespace host
