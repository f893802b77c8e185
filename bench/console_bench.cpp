// The break check stands before every step of the program and the test loop polls the
// keyboard without end: both must cost next to nothing while nothing happens.

#include <benchmark/benchmark.h>

#include "console/console.h"

namespace {

// A host whose every wait ends at once with a key going down and up again (Shift alone):
// news without a key, so an idle poll returns empty after one wait.
class ImmediateWake : public console::EventSource {
  public:
    void wait(console::Keyboard& keyboard, std::optional<console::Instant>) override {
        console::KeyEvent shift;
        shift.key = console::PhysicalKey::shift;
        keyboard.key_event(shift);
    }
    console::Collected collect(console::Keyboard&) override {
        return console::Collected::nothing_more;
    }
    console::Instant now() const override { return console::Instant{0}; }
};

console::ConsoleHost host_of(ImmediateWake& wake) {
    return console::ConsoleHost{.events = &wake};
}

void BM_CheckBreakNothingRecorded(benchmark::State& state) {
    ImmediateWake wake;
    console::Console console(host_of(wake));
    for (auto _ : state) {
        console.check_break();
    }
}
BENCHMARK(BM_CheckBreakNothingRecorded);

// A busy loop: the screen changes between polls (the shown cursor moves), so every poll
// with nothing waiting returns at once.
void BM_LocateThenPollKeyNothingWaiting(benchmark::State& state) {
    ImmediateWake wake;
    console::Console console(host_of(wake));
    int column = 1;
    for (auto _ : state) {
        column = 3 - column;
        console.locate(1, column, 1);
        benchmark::DoNotOptimize(console.poll_key());
    }
}
BENCHMARK(BM_LocateThenPollKeyNothingWaiting);

void BM_LocateAlone(benchmark::State& state) {
    ImmediateWake wake;
    console::Console console(host_of(wake));
    int column = 1;
    for (auto _ : state) {
        column = 3 - column;
        console.locate(1, column, 1);
    }
}
BENCHMARK(BM_LocateAlone);

// An idle loop: the poll waits for the next event, which this host delivers at once.
void BM_PollKeyIdleWait(benchmark::State& state) {
    ImmediateWake wake;
    console::Console console(host_of(wake));
    for (auto _ : state) {
        benchmark::DoNotOptimize(console.poll_key());
    }
}
BENCHMARK(BM_PollKeyIdleWait);

}  // namespace
