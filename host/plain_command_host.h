#pragma once

#include <optional>
#include <string_view>

#include "console/host_ports.h"
#include "host/output_waiter.h"

namespace host {

// What a plain command-line run (the bus scan) gives the console. It takes no terminal and
// catches no signal: Ctrl+C ends the run at once, as it ends any command, and the terminal
// is as it was because nothing of it was changed. A wait sleeps until its deadline, since
// nothing else can arrive. The standard streams count as redirected: the run reads no keys,
// and what the console writes for itself goes to the standard output.
class PlainCommandHost final : public console::EventSource,
                               public console::Clock,
                               public console::StandardStreams,
                               public OutputWaiter {
  public:
    console::Instant now() const override;
    void wait(console::Keyboard& keyboard, std::optional<console::Instant> deadline) override;
    void collect(console::Keyboard& /*keyboard*/) override {}

    bool input_is_console() const override { return false; }
    bool output_is_console() const override { return false; }
    console::InputByte read_input_byte() override {
        return {.kind = console::InputByte::Kind::end};
    }
    void write_output(std::string_view bytes) override;

    // A trace whose reader lags is waited for until the deadline.
    OutputWait wait_writable(int fd, console::Instant deadline, GiveWay give_way) override;
};

}  // namespace host
