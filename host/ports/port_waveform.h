#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "card/port_io.h"
#include "host/ports/bus_waveform.h"
#include "host/ports/record_file.h"
#include "host/process/output_waiter.h"
#include "host/process/unique_fd.h"

namespace host {

// Opens the waveform file, as the trace file is opened (open_record_file), and empties a
// regular file: a Value Change Dump is one whole file, never one appended to another. A
// file that the trace (`trace`, when it is open) goes to is refused before it is emptied.
UniqueFd open_waveform_file(const std::string& path, const UniqueFd& trace);

// What the run has settled by its first port access: the base it drives the PIO card at
// and the card it looks at (none: the bus scan).
struct WaveformTarget {
    int pio_base = 0;
    std::optional<int> card_address;
};

// Passes every port access on to the ports behind it and records it in the waveform file
// (BusWaveform), timed on the monotonic clock right after the access. The waveform goes out
// in blocks, so that writing it hardly changes the timing it shows, and before every wait
// of the program (flush), so that the file holds what the card was sent while the operator
// looks at the screen; a reader that lags, a failure and a file no longer under its name at
// the end are handled as for the trace (RecordFile): the first failure ends the waveform,
// never the test.
class PortWaveform final : public card::PortIo {
  public:
    // Held bytes that go out before the next access: a write every few hundred accesses,
    // and no more lost than that where the program cannot finish the file (a scan ended by
    // a signal, which it does not catch).
    static constexpr std::size_t block_size = 4 * 1024;

    // `target` is asked once, at the first access.
    PortWaveform(card::PortIo& ports, std::string path, UniqueFd file, OutputWaiter& waiter,
                 std::string program, std::function<WaveformTarget()> target,
                 std::chrono::nanoseconds patience = record_patience);

    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;

    RecordFile& record() { return record_; }

  private:
    void add(PortAccess access, std::uint16_t port, std::uint8_t value);

    card::PortIo& ports_;
    OutputWaiter& clock_;
    RecordFile record_;
    std::string program_;
    std::string date_;  // when the program started
    std::function<WaveformTarget()> target_;
    std::optional<BusWaveform> waveform_;  // from the first access on
    console::Instant first_access_{};
    std::string step_;  // the text of one access, kept to spare an allocation per access
};

}  // namespace host
