// The Calculate command: the lines of a deposit's growth under compound interest.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string_view>

namespace calc {

// Takes one line of the output, without its line break, the moment it is computed, and
// returns the room left: how many more characters the output can take. A line of n
// characters takes n + 1 with its break; one that does not fit is dropped whole and leaves
// the room as it was, so the room never grows during a run. An output without a limit
// returns kNoLimit. (Period lines are ASCII: their bytes are their characters.)
using AppendLine = std::function<std::size_t(std::string_view line)>;
inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Compounds the amount period by period and hands every line to `appendLine` as soon as it
// exists: the amount at the start of each period, the separator, the summary line and an
// empty line. An error (EConvertError, EInvalidOp, EOverflow) ends the run at once; the lines
// handed over before it stay handed over.
//
// Period lines that the room says would be dropped are not handed over, and need not be
// written: every period's arithmetic still runs with its fault checks, and where the amount
// starts to repeat (a fixed point, or a cycle of two periods) and its lines no longer fit,
// the periods left are not run, since each would repeat one already run. The output, the
// error and the fault flags left behind are those of handing over every line; the separator,
// the summary line and the empty line are always handed over.
void GrowthSchedule(std::string_view amountText, std::string_view percentText,
                    std::string_view periodsText, const AppendLine& appendLine);

}  // namespace calc
