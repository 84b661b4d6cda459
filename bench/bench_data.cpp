/*
 * Builds the benchmarks' input with extended arithmetic: each amount is widened, multiplied by
 * 105, divided by 100 and rounded back to double before the next period starts from it. The sample
 * takes the longest such run, fills up with random doubles and shuffles them together, once per
 * process.
 */
#include "bench_data.h"
#include "calc/x87/BitCast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "calc/x87/ArithmeticMode.h"

namespace bench {

namespace {

constexpr std::size_t kSampleSize = 65536;
// 100 at 5 percent overflows the double range in the period after this many.
constexpr std::size_t kLongestSchedule = 14454;

}  // namespace

std::vector<double> ScheduleAmounts(std::size_t count) {
  std::vector<double> amounts;
  amounts.reserve(count);
  using calc::Checked;
  namespace x87 = calc::x87;
  const calc::Extended factorNumerator = x87::FromInt64(105);
  const calc::Extended hundred = x87::FromInt64(100);
  double amount = 100;
  for (std::size_t period = 0; period < count; ++period) {
    amounts.push_back(amount);
    // No step follows the last amount: after 14,454 of them the next would overflow double.
    if (period + 1 < count) {
      const calc::Extended wide =
          Checked<x87::FromDoubleBits>(calc::x87::BitCast<std::uint64_t>(amount));
      amount = Checked<x87::ToDouble>(
          Checked<x87::Divide>(Checked<x87::Multiply>(factorNumerator, wide), hundred));
    }
  }
  return amounts;
}

const std::vector<double>& NumberTextSample() {
  static const std::vector<double> sample = [] {
    std::vector<double> numbers = ScheduleAmounts(kLongestSchedule);
    std::mt19937_64 random(20240601);
    while (numbers.size() < kSampleSize) {
      const double value = calc::x87::BitCast<double>(random());
      // Infinities and NaNs are dropped and drawn again, so 51,082 random values join the 14,454
      // amounts.
      if (std::isfinite(value)) numbers.push_back(value);
    }
    std::shuffle(numbers.begin(), numbers.end(), random);
    return numbers;
  }();
  return sample;
}

}  // namespace bench
