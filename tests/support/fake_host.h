#pragma once

// Fakes of the host ports the console uses: presenter, standard streams and printer.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/error_location.h"
#include "console/host_interfaces.h"
#include "console/run_time_error.h"
#include "console/screen.h"

namespace support {

// Keeps what was shown last, and the order of presents and bells.
class RecordingPresenter : public console::Presenter {
  public:
    void present(const console::Screen& screen) override;
    void bell() override;
    // One row (1-25) as last presented, trailing blanks removed; empty before the first.
    std::string row(int row) const;
    // The same, as it was shown when the bell last sounded.
    std::string row_at_bell(int row) const;

    int presents = 0;
    int bells = 0;
    std::optional<console::CursorDisplay> cursor;  // as last presented
    std::vector<console::Cell> cells;              // as last presented
    std::vector<console::Cell> cells_at_bell;      // as shown when the bell last sounded
    std::vector<std::string> log;                  // "present" and "bell", in order
};

// The standard streams: the console, or redirected with the given input bytes.
class FakeStreams : public console::StandardStreams {
  public:
    bool input_is_console() const override { return input_console; }
    bool output_is_console() const override { return output_console; }
    console::InputByte read_input_byte() override;
    void write_output(std::string_view bytes) override { output += bytes; }

    // Redirects the standard input to these bytes.
    void redirect_input(std::string_view bytes);

    bool input_console = true;
    bool output_console = true;
    std::deque<std::uint8_t> input;
    std::string output;  // what went to the redirected standard output
    int reads_past_end = 0;
};

// Records what the printer echo sends; fails every print with `failure` when set. While
// `not_ready` is above 0 the printer takes nothing: each print counts it down and, as the
// host's wait gives way, runs `while_waiting` (the operator pressing a key, say) and
// returns 0.
class FakePrinter : public console::Printer {
  public:
    std::size_t print(std::string_view bytes) override;

    std::string printed;
    std::optional<console::ErrorNumber> failure;
    int not_ready = 0;
    std::function<void()> while_waiting;
    static constexpr console::ErrorLocation failure_location =
        console::error_location::at(console::error_location::PrinterOperation::open);
};

// The characters of one screen row (1-25) of the model, trailing blanks removed.
std::string row_text(const console::Screen& screen, int row);

}  // namespace support
