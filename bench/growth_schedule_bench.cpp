// A whole run of the longest schedule from 100 at 5 percent that ends normally, against
// std::to_chars writing the same numbers.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "bench_data.h"
#include "calc/GrowthSchedule.h"
#include "calc/NumberText.h"

namespace {

constexpr std::size_t kPeriods = 14453;
// The period amounts, the final amount and the ratio.
constexpr std::int64_t kNumbersWritten = kPeriods + 2;

void BM_GrowthSchedule(benchmark::State& state) {
  std::string line;
  line.reserve(128);
  const calc::AppendLine copyLine = [&line](std::string_view text) {
    line.assign(text);
    benchmark::DoNotOptimize(line.data());
    return calc::kNoLimit;
  };
  for (auto _ : state) {
    calc::GrowthSchedule("100", "5", "14453", copyLine);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kNumbersWritten);
}
BENCHMARK(BM_GrowthSchedule);

void BM_ToCharsPeer_Schedule(benchmark::State& state) {
  std::vector<double> numbers = bench::ScheduleAmounts(kPeriods + 1);
  numbers.push_back(numbers.back() / 100);  // the ratio, as a double
  char buffer[calc::kNumberTextCapacity + 8];
  for (auto _ : state) {
    for (const double value : numbers) {
      benchmark::DoNotOptimize(
          std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kNumbersWritten);
}
BENCHMARK(BM_ToCharsPeer_Schedule);

}  // namespace
