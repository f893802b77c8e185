#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

#include "console/number_conversion.h"

namespace {

// Texts both readers understand alike: a typed address, a fraction, the largest real, a
// long run of digits past the 19 significant ones, and a subnormal.
const std::array<std::string, 5> inputs = {
    "528",
    "600.4",
    "1.7976931348623157E308",
    "0.000123456789012345678901234",
    "4.9406564584124654E-324",
};

void text_to_number_of(benchmark::State& state) {
    const std::string& text = inputs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        benchmark::DoNotOptimize(console::text_to_number(text));
    }
    state.SetLabel(text);
}

void strtod_of(benchmark::State& state) {
    const std::string& text = inputs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
    }
    state.SetLabel(text);
}

BENCHMARK(text_to_number_of)->DenseRange(0, inputs.size() - 1);
BENCHMARK(strtod_of)->DenseRange(0, inputs.size() - 1);

}  // namespace
