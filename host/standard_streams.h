#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/host_ports.h"

namespace host {

// Standard input and output of the process. A stream is the console when it is the
// controlling terminal the screen is shown on; a stream on any other terminal, a file or a
// pipe is redirected.
class StandardStreams final : public console::StandardStreams {
  public:
    // console_terminal: the open controlling terminal, or -1 when the process has none.
    explicit StandardStreams(int console_terminal);

    bool input_is_console() const override { return input_is_console_; }
    bool output_is_console() const override { return output_is_console_; }
    std::optional<std::uint8_t> read_input_byte() override;
    void write_output(std::string_view bytes) override;

  private:
    bool input_is_console_;
    bool output_is_console_;
    std::array<std::uint8_t, 4096> input_{};
    std::size_t input_next_ = 0;
    std::size_t input_end_ = 0;
    bool input_ended_ = false;
};

// Whether fd is the same terminal device as console_terminal.
bool is_same_terminal(int fd, int console_terminal);

}  // namespace host
