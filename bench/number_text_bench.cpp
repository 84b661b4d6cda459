// Writing one number: NumberToText over a sample of doubles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_data.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "calc/x87/BitCast.h"

namespace {

// Widens the whole sample before the timed loop, so that the conversion from double is not
// measured.
void BM_NumberToText(benchmark::State& state) {
  const std::vector<double>& sample = bench::NumberTextSample();
  std::vector<calc::Extended> values;
  values.reserve(sample.size());
  for (const double value : sample) {
    values.push_back(
        calc::Checked<calc::x87::FromDoubleBits>(calc::x87::BitCast<std::uint64_t>(value)));
  }
  char buffer[calc::kNumberTextCapacity];
  for (auto _ : state) {
    for (const calc::Extended& value : values) {
      // Each number overwrites the one before; handing the result to DoNotOptimize keeps the
      // compiler from dropping the call.
      benchmark::DoNotOptimize(calc::NumberToText(value, buffer));
    }
    benchmark::ClobberMemory();
  }
  // One iteration is a pass over 65,536 values, so the rate comes out per number.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_NumberToText);

}  // namespace
