// The numbers the benchmarks write, made once before any timing starts.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

// The amounts of a schedule from 100 at 5 percent, the amount at the start of each of
// `count` periods, rounded to double at the end of every period as the schedule does.
std::vector<double> ScheduleAmounts(std::size_t count);

// 65,536 doubles in a fixed shuffled order: every amount of the longest schedule from 100 at
// 5 percent that does not overflow, and the rest finite doubles from random bit patterns
// (fixed seed), so spread over the whole range, subnormals and negatives included.
std::vector<double> NumberTextSample();

}  // namespace bench
