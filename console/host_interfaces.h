#pragma once

// What the console needs of the host, as small interfaces: main plugs in the terminal
// host, the tests a fake one with scripted keys and a fake clock.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

class Screen;
class Keyboard;

// A point in time on the host's monotonic clock.
using Instant = std::chrono::nanoseconds;

// What a collect asks of the console besides the keys it delivered.
enum class Collected : std::uint8_t { nothing_more, present_due };

// The one wait of the program, and its clock.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // Now on the host's monotonic clock: the time of pauses, halts and deadlines.
    virtual Instant now() const = 0;
    // Waits until something arrives for the keyboard — a key event, a signal — or the
    // deadline has passed, and delivers what arrived. It may also return with nothing
    // delivered; every caller looks at the keyboard and waits again.
    virtual void wait(Keyboard& keyboard, std::optional<Instant> deadline) = 0;
    // Delivers what has arrived since the last look, without waiting, and takes the host's
    // own request bits. The break check calls it when the host has set one of them
    // (request::host); the answer says whether the screen is due to be shown (while the
    // flow is busy, about every frame).
    virtual Collected collect(Keyboard& keyboard) = 0;
};

// Shows the screen model on the host terminal. present() copies out only what changed.
class Presenter {
  public:
    virtual ~Presenter() = default;
    virtual void present(const Screen& screen) = 0;
    virtual void bell() = 0;  // the byte 7 on the terminal
};

// One byte of redirected standard input, or why there is none.
struct InputByte {
    enum class Kind : std::uint8_t {
        byte,
        end,          // the input is exhausted
        interrupted,  // the host has news for the break check (a signal) before any byte
    };
    Kind kind = Kind::end;
    std::uint8_t value = 0;
};

// The standard streams, the console or redirected.
class StandardStreams {
  public:
    virtual ~StandardStreams() = default;
    virtual bool input_is_console() const = 0;
    virtual bool output_is_console() const = 0;
    // One byte of redirected standard input, waiting for it.
    virtual InputByte read_input_byte() = 0;
    // Bytes for redirected standard output.
    virtual void write_output(std::string_view bytes) = 0;
};

// The target of the printer echo. A failure raises the run-time error 24, 25, 27 or 57.
// A printer that is not ready is waited for, until its time-out; the wait gives way when
// the host has news for the break check (a key, a signal, the frame timer). print returns
// how many bytes the printer took: fewer than all when the wait gave way, and the caller
// runs the break check before it sends the rest.
class Printer {
  public:
    virtual ~Printer() = default;
    virtual std::size_t print(std::string_view bytes) = 0;
};

}  // namespace console
