#include <benchmark/benchmark.h>

#include <optional>

#include "card/card_bus.h"
#include "console/console.h"
#include "host/plain_command_host.h"
#include "host/ports/port_trace.h"
#include "host/ports/port_waveform.h"
#include "sim/simulated_pio.h"

namespace {

// One write cycle on the simulated card: four port writes and the polls of port C, each
// behind a break check. The argument is the read on which the card acknowledges: at once,
// or on the last read that still counts.
void write_cycle_on_the_simulated_card(benchmark::State& state) {
    sim::SimulatedPio pio({.ack_after = static_cast<int>(state.range(0))});
    // The console needs an event source; a cycle never waits on it.
    host::PlainCommandHost plain;
    console::Console console({.streams = plain.streams(), .events = plain.events()});
    card::CardBus bus(pio, console);
    bus.set_port_block(528);
    pio.out(bus.port_block().control_port, 136);  // the 8255 set up, without the reset pause
    console::Integer value = 0;
    for (auto _ : state) {
        bus.write_card_register(128, value);
        value = static_cast<console::Integer>((value + 1) & 0xFF);
    }
    benchmark::DoNotOptimize(pio.registers());
}
BENCHMARK(write_cycle_on_the_simulated_card)->Arg(1)->Arg(card::poll_limit);

enum class Record : std::uint8_t { trace, waveform };

// The same cycles recorded by the trace or the waveform, into /dev/null: what a record
// costs per access, beside the plain cycle above. The trace writes each line as it is made,
// the waveform in blocks.
void write_cycle_recorded(benchmark::State& state, Record kind) {
    sim::SimulatedPio pio({.ack_after = static_cast<int>(state.range(0))});
    host::PlainCommandHost plain;
    std::optional<host::PortTrace> trace;
    std::optional<host::PortWaveform> waveform;
    card::PortIo* ports = &pio;
    if (kind == Record::trace) {
        trace.emplace(pio, "/dev/null", host::open_trace_file("/dev/null"), plain.output_waiter());
        ports = &*trace;
    } else {
        waveform.emplace(pio, "/dev/null", host::open_waveform_file("/dev/null", {}),
                         plain.output_waiter(), "weichentest",
                         [] { return host::WaveformTarget{.pio_base = 528, .card_address = 128}; });
        ports = &*waveform;
    }
    console::Console console({.streams = plain.streams(), .events = plain.events()});
    card::CardBus bus(*ports, console);
    bus.set_port_block(528);
    ports->out(bus.port_block().control_port, 136);
    console::Integer value = 0;
    for (auto _ : state) {
        bus.write_card_register(128, value);
        value = static_cast<console::Integer>((value + 1) & 0xFF);
    }
    benchmark::DoNotOptimize(pio.registers());
}
BENCHMARK_CAPTURE(write_cycle_recorded, trace, Record::trace)->Arg(1)->Arg(card::poll_limit);
BENCHMARK_CAPTURE(write_cycle_recorded, waveform, Record::waveform)->Arg(1)->Arg(card::poll_limit);

// The bus scan's read cycles, one at each of the 64 card addresses, on a bus where nothing
// answers: 64 x 10001 looks at the acknowledge, each behind a break check (the reset pause
// before them left out).
void scan_of_an_empty_bus_on_the_simulated_card(benchmark::State& state) {
    sim::SimulatedPio pio({.ack_after = 0});
    host::PlainCommandHost plain;
    console::Console console({.streams = plain.streams(), .events = plain.events()});
    card::CardBus bus(pio, console);
    bus.set_port_block(528);
    pio.out(bus.port_block().control_port, 136);
    int answered = 0;
    for (auto _ : state) {
        for (int address = 0; address <= 252; address += 4) {
            answered += bus.probe_card_register(static_cast<console::Integer>(address)) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(answered);
}
BENCHMARK(scan_of_an_empty_bus_on_the_simulated_card)->Unit(benchmark::kMillisecond);

}  // namespace
