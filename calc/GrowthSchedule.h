// The Calculate command: the lines of a deposit's growth under compound interest.
#pragma once

#include <functional>
#include <string_view>

namespace calc {

// Takes one line of the output, without its line break, the moment it is computed.
using AppendLine = std::function<void(std::string_view line)>;

// Compounds the amount period by period and hands every line to `appendLine` as soon as it
// exists: the amount at the start of each period, the separator, the summary line and an
// empty line. An error (EConvertError, EInvalidOp, EOverflow) ends the run at once; the lines
// handed over before it stay handed over.
void GrowthSchedule(std::string_view amountText, std::string_view percentText,
                    std::string_view periodsText, const AppendLine& appendLine);

}  // namespace calc
