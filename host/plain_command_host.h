#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/host_interfaces.h"
#include "host/process/event_wait.h"
#include "host/process/output_waiter.h"
#include "host/process/writer.h"

namespace host {

// What a plain command-line run (the bus scan, --help, --version) gives the console. It
// takes no terminal and catches no signal: Ctrl+C ends the run at once, as it ends any
// command, and the terminal is as it was because nothing of it was changed. A wait sleeps
// until its deadline, since nothing else can arrive; it is the program's one event wait,
// watching nothing but what an output waits for. The standard streams count as
// redirected: the run reads no keys, and what the console writes for itself goes to the
// standard output. Each part is one object:
//
//     host::PlainCommandHost plain;
//     console::Console console({.streams = plain.streams(), .events = plain.events()});
//     host::PortTrace trace(ports, path, std::move(file), plain.output_waiter());
class PlainCommandHost {
  public:
    PlainCommandHost() = default;
    PlainCommandHost(const PlainCommandHost&) = delete;
    PlainCommandHost& operator=(const PlainCommandHost&) = delete;

    console::EventSource* events() { return &events_; }
    console::StandardStreams* streams() { return &streams_; }
    // The wait of an output that takes nothing for now (a trace whose reader lags).
    OutputWaiter& output_waiter() { return wait_; }

    // Writes all of bytes to fd (standard output or error); it ends short when fd takes no
    // more (a closed pipe, a full disk), the result saying why.
    Writer::Result write_to(int fd, std::string_view bytes);
    // The writer of the run's standard streams, which waits for nothing but the stream.
    Writer& writer() { return writer_; }

  private:
    // The run's wait, the program's one event wait without signals or a terminal: it sleeps
    // until the deadline, or until the descriptor an output waits for takes bytes.
    class Events final : public console::EventSource {
      public:
        explicit Events(EventWait& wait) : wait_(wait) {}
        console::Instant now() const override { return wait_.now(); }
        // The caller looks at the clock and waits again if a signal that was ignored cut the
        // sleep short.
        void wait(console::Keyboard& /*keyboard*/,
                  std::optional<console::Instant> deadline) override {
            wait_.wait({}, deadline);
        }
        console::Collected collect(console::Keyboard& /*keyboard*/) override {
            return console::Collected::nothing_more;
        }

      private:
        EventWait& wait_;
    };
    class Streams final : public console::StandardStreams {
      public:
        explicit Streams(PlainCommandHost& host) : host_(host) {}
        bool input_is_console() const override { return false; }
        bool output_is_console() const override { return false; }
        console::InputByte read_input_byte() override {
            return {.kind = console::InputByte::Kind::end};
        }
        void write_output(std::string_view bytes) override;

      private:
        PlainCommandHost& host_;
    };

    EventWait wait_{nullptr};
    Writer writer_{wait_, std::nullopt};
    Events events_{wait_};
    Streams streams_{*this};
};

// Writes all of text to standard output (for --help and --version); the reason when it
// could not (a full disk, a closed pipe), nothing when it did.
std::optional<std::string> write_standard_output(std::string_view text);

}  // namespace host
