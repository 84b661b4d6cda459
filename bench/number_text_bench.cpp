// Writing one number: NumberToText against std::to_chars with 15 significant digits.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <vector>

#include "bench_data.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "calc/x87/BitCast.h"

namespace {

const std::vector<double>& Sample() {
  static const std::vector<double> sample = bench::NumberTextSample();
  return sample;
}

void BM_NumberToText(benchmark::State& state) {
  std::vector<calc::Extended> values;
  values.reserve(Sample().size());
  for (const double value : Sample()) {
    values.push_back(
        calc::Checked<calc::x87::FromDoubleBits>(calc::x87::BitCast<std::uint64_t>(value)));
  }
  char buffer[calc::kNumberTextCapacity];
  for (auto _ : state) {
    for (const calc::Extended& value : values) {
      benchmark::DoNotOptimize(calc::NumberToText(value, buffer));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_NumberToText);

void BM_ToCharsPeer(benchmark::State& state) {
  const std::vector<double>& values = Sample();
  char buffer[calc::kNumberTextCapacity + 8];
  for (auto _ : state) {
    for (const double value : values) {
      benchmark::DoNotOptimize(
          std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_ToCharsPeer);

}  // namespace
