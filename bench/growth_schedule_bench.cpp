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

// An output without a limit that copies each line, as an output that keeps it would.
class LineCopy : public calc::LineSink {
 public:
  LineCopy() { line_.reserve(128); }
  // Out of line, as a real output is: the only sink of this program would otherwise be
  // inlined into the schedule's loop, and its optimisation barrier with it.
  [[gnu::noinline]] void AppendLine(std::string_view text) override {
    line_.assign(text);
    benchmark::DoNotOptimize(line_.data());
  }

 private:
  std::string line_;
};

void BM_GrowthSchedule(benchmark::State& state) {
  LineCopy copyLine;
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
