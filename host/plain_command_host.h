#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/host_interfaces.h"
#include "host/output_waiter.h"
#include "host/writer.h"

namespace host {

// What a plain command-line run (the bus scan, --help, --version) gives the console. It
// takes no terminal and catches no signal: Ctrl+C ends the run at once, as it ends any
// command, and the terminal is as it was because nothing of it was changed. A wait sleeps
// until its deadline, since nothing else can arrive. The standard streams count as
// redirected: the run reads no keys, and what the console writes for itself goes to the
// standard output.
class PlainCommandHost final : public console::EventSource,
                               public console::StandardStreams,
                               public OutputWaiter {
  public:
    PlainCommandHost() : writer_(*this, std::nullopt) {}
    PlainCommandHost(const PlainCommandHost&) = delete;
    PlainCommandHost& operator=(const PlainCommandHost&) = delete;

    console::Instant now() const override;
    void wait(console::Keyboard& keyboard, std::optional<console::Instant> deadline) override;
    console::Collected collect(console::Keyboard& /*keyboard*/) override {
        return console::Collected::nothing_more;
    }

    bool input_is_console() const override { return false; }
    bool output_is_console() const override { return false; }
    console::InputByte read_input_byte() override {
        return {.kind = console::InputByte::Kind::end};
    }
    void write_output(std::string_view bytes) override;
    // Writes all of bytes to fd (standard output or error); false when it takes no more
    // (a closed pipe, a full disk), with errno saying why.
    bool write_to(int fd, std::string_view bytes);

    // A trace whose reader lags is waited for until the deadline.
    OutputWait wait_writable(int fd, std::optional<console::Instant> deadline,
                             GiveWay give_way) override;

  private:
    Writer writer_;
};

// Writes all of text to standard output (for --help and --version); the reason when it
// could not (a full disk, a closed pipe), nothing when it did.
std::optional<std::string> write_standard_output(std::string_view text);

}  // namespace host
