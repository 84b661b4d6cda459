// The core's peers: std::to_chars with 15 significant digits writing the same doubles as
// BM_NumberToText, and the same numbers as a run of BM_GrowthSchedule. Built only where the
// standard library writes floating-point numbers with std::to_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <vector>

#include "bench_data.h"
#include "calc/NumberText.h"

namespace {

void WriteAll(benchmark::State& state, const std::vector<double>& values) {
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

void BM_ToCharsPeer(benchmark::State& state) {
  WriteAll(state, bench::NumberTextSample());
}
BENCHMARK(BM_ToCharsPeer);

void BM_ToCharsPeer_Schedule(benchmark::State& state) {
  std::vector<double> numbers = bench::ScheduleAmounts(bench::kSchedulePeriods + 1);
  numbers.push_back(numbers.back() / 100);  // the ratio, as a double
  WriteAll(state, numbers);
}
BENCHMARK(BM_ToCharsPeer_Schedule);

}  // namespace
