#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

class Screen;
class Keyboard;

// Shows the screen model on the host terminal. present() copies out only what changed.
class Presenter {
  public:
    virtual ~Presenter() = default;
    virtual void present(const Screen& screen) = 0;
    virtual void bell() = 0;  // the byte 7 on the terminal
};

// The standard streams, the console or redirected.
class StandardStreams {
  public:
    virtual ~StandardStreams() = default;
    virtual bool input_is_console() const = 0;
    virtual bool output_is_console() const = 0;
    // One byte of redirected standard input, waiting for it; nullopt at its end.
    virtual std::optional<std::uint8_t> read_input_byte() = 0;
    // Bytes for redirected standard output.
    virtual void write_output(std::string_view bytes) = 0;
};

// The target of the printer echo. A failure raises the run-time error 24, 25, 27 or 57.
class Printer {
  public:
    virtual ~Printer() = default;
    virtual void print(std::string_view bytes) = 0;
};

// How the flow waits. Production leaves it unset and the keyboard waits on its condition
// variable for the watcher; tests plug in a script that delivers the next key event or
// clock tick synchronously, so every run is deterministic and single-threaded.
class EventPump {
  public:
    virtual ~EventPump() = default;
    // Deliver at least one event into the keyboard (key_event, clock_tick, ...).
    virtual void pump(Keyboard& keyboard) = 0;
};

}  // namespace console
