#include "bench_data.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "calc/ArithmeticMode.h"

namespace bench {

namespace {

constexpr std::size_t kSampleSize = 65536;
// 100 at 5 percent overflows the double range in the period after this many.
constexpr std::size_t kLongestSchedule = 14454;

}  // namespace

std::vector<double> ScheduleAmounts(std::size_t count) {
  std::vector<double> amounts;
  amounts.reserve(count);
  const calc::Extended factorNumerator = calc::ToExtended(std::int64_t{105});
  const calc::Extended hundred = calc::ToExtended(std::int64_t{100});
  double amount = 100;
  for (std::size_t period = 0; period < count; ++period) {
    amounts.push_back(amount);
    if (period + 1 < count) {
      amount = calc::ToDouble(factorNumerator * calc::ToExtended(amount) / hundred);
    }
  }
  return amounts;
}

std::vector<double> NumberTextSample() {
  std::vector<double> sample = ScheduleAmounts(kLongestSchedule);
  std::mt19937_64 random(20240601);
  while (sample.size() < kSampleSize) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) sample.push_back(value);
  }
  std::shuffle(sample.begin(), sample.end(), random);
  return sample;
}

}  // namespace bench
