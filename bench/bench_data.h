// The numbers the benchmarks write, made once before any timing starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// The longest schedule from 100 at 5 percent that ends normally, and the numbers a run of
// it writes: the period amounts, the final amount and the ratio.
inline constexpr std::size_t kSchedulePeriods = 14453;
inline constexpr std::int64_t kScheduleNumbersWritten = kSchedulePeriods + 2;

// The amounts of a schedule from 100 at 5 percent, the amount at the start of each of
// `count` periods, rounded to double at the end of every period as the schedule does.
std::vector<double> ScheduleAmounts(std::size_t count);

// 65,536 doubles in a fixed shuffled order: every amount of the longest schedule from 100 at
// 5 percent that does not overflow, and the rest finite doubles from random bit patterns
// (fixed seed), so spread over the whole range, subnormals and negatives included. Made at
// the first call.
const std::vector<double>& NumberTextSample();

}  // namespace bench
