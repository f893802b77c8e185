// The break check stands before every step of the program and the test loop polls the
// keyboard without end: both must cost next to nothing while nothing happens.

#include <benchmark/benchmark.h>

#include "console/console.h"

namespace {

void BM_CheckBreakNothingRecorded(benchmark::State& state) {
    console::Console console(console::ConsoleHost{});
    for (auto _ : state) {
        console.check_break();
    }
}
BENCHMARK(BM_CheckBreakNothingRecorded);

// A busy loop: the screen changes between polls (the shown cursor moves), so every poll
// with nothing waiting returns at once.
void BM_LocateThenPollKeyNothingWaiting(benchmark::State& state) {
    console::Console console(console::ConsoleHost{});
    int column = 1;
    for (auto _ : state) {
        column = 3 - column;
        console.locate(1, column, 1);
        benchmark::DoNotOptimize(console.poll_key());
    }
}
BENCHMARK(BM_LocateThenPollKeyNothingWaiting);

void BM_LocateAlone(benchmark::State& state) {
    console::Console console(console::ConsoleHost{});
    int column = 1;
    for (auto _ : state) {
        column = 3 - column;
        console.locate(1, column, 1);
    }
}
BENCHMARK(BM_LocateAlone);

// An idle loop: the poll waits for the next event, which this host delivers at once.
class ImmediateWake : public console::EventPump {
  public:
    void pump(console::Keyboard& keyboard) override { keyboard.wake(); }
};

void BM_PollKeyIdleWait(benchmark::State& state) {
    ImmediateWake pump;
    console::ConsoleHost host;
    host.pump = &pump;
    console::Console console(host);
    for (auto _ : state) {
        benchmark::DoNotOptimize(console.poll_key());
    }
}
BENCHMARK(BM_PollKeyIdleWait);

}  // namespace
