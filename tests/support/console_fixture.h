#pragma once

// A console on fake host ports, driven by a script of key events and clock ticks.
//
//   support::ConsoleFixture host{{support::press_enter(), support::Ticks{18}}};
//   int status = host.console.run([&] { ...; host.console.end_program(); });
//
// The flow may wait only as often as the script has steps; one wait more throws
// ScriptExhausted out of run(), so a test never hangs.

#include <functional>
#include <initializer_list>

#include "console/console.h"
#include "support/fake_host.h"
#include "support/key_events.h"
#include "support/scripted_events.h"

namespace support {

struct StreamSetup {
    bool input_is_console = true;
    bool output_is_console = true;
};

class ConsoleFixture {
  public:
    explicit ConsoleFixture(std::initializer_list<Step> script = {}, StreamSetup setup = {});
    ConsoleFixture(const ConsoleFixture&) = delete;
    ConsoleFixture& operator=(const ConsoleFixture&) = delete;

    // Console::run; the exit status.
    int run(const std::function<void()>& flow) { return console.run(flow); }
    // One row of the screen model, trailing blanks removed.
    std::string row(int row) { return row_text(console.screen(), row); }
    console::Screen& screen() { return console.screen(); }

    RecordingPresenter presenter;
    FakeStreams streams;
    FakePrinter printer;
    ScriptedEvents events;
    console::Console console;
};

}  // namespace support
