#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/host_interfaces.h"
#include "host/process/writer.h"

namespace host {

class EventWait;

// Standard input and output of the process. A stream is the console when it is the
// controlling terminal the screen is shown on; a stream on any other terminal, a file or a
// pipe is redirected. Redirected input and output are waited for through the event loop's
// wait, so a signal (Ctrl+Break from outside, an ending) is not held up by an input that is
// silent or an output that does not read.
class StandardStreams final : public console::StandardStreams {
  public:
    // console_terminal: the open controlling terminal, or -1 when the process has none.
    StandardStreams(int console_terminal, EventWait& wait);

    bool input_is_console() const override { return input_is_console_; }
    bool output_is_console() const override { return output_is_console_; }
    console::InputByte read_input_byte() override;
    void write_output(std::string_view bytes) override;

  private:
    EventWait& wait_;
    Writer output_;
    bool input_is_console_;
    bool output_is_console_;
    std::array<std::uint8_t, 4096> input_{};
    std::size_t input_next_ = 0;
    std::size_t input_end_ = 0;
    bool input_ended_ = false;
};

// Whether fd is the same terminal device as console_terminal.
bool is_same_terminal(int fd, int console_terminal);

// Whether standard error is a terminal (a line for the operator may need a row of its own).
bool standard_error_is_terminal();

// Descriptors 0, 1 and 2 that are closed get /dev/null, before anything else is opened:
// otherwise the first file the program opens would become its standard input or output.
void ensure_standard_descriptors_open();

}  // namespace host
