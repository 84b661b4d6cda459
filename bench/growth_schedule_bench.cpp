// A whole run of the longest schedule from 100 at 5 percent that ends normally.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench_data.h"
#include "calc/GrowthSchedule.h"

namespace {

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
  static_assert(bench::kSchedulePeriods == 14453);
  LineCopy copyLine;
  for (auto _ : state) {
    calc::GrowthSchedule("100", "5", "14453", copyLine);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bench::kScheduleNumbersWritten);
}
BENCHMARK(BM_GrowthSchedule);

}  // namespace
