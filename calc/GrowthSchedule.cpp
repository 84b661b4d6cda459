#include "calc/GrowthSchedule.h"

#include <cstdint>
#include <string>

#include "calc/ArithmeticMode.h"
#include "calc/DecimalScaling.h"
#include "calc/NumberText.h"

namespace calc {

namespace {

constexpr std::string_view kSeparatorLine = "---------------";
constexpr std::string_view kIncreasedBy = " увеличилась в ";
constexpr std::string_view kTimes = " раз";

// The amount at the end of a period: the factor numerator times the amount, divided by 100,
// stored into a double. The three steps run as raw instructions and their faults are recorded
// together, which is all the checked operations would do when none of the faults is reported;
// when one is, the steps run once more as checked operations, one by one, so that the error
// is that of the step that raised it. The quotient is the division by 10^2 of the number
// texts' scaling, the unit's bits and inexact flag by a reciprocal instead of a hardware
// division; a quotient that it cannot keep normal is left to the unit's own division.
double NextAmount(std::int64_t factorNumerator, Extended amount) {
  const FaultFlags masks = detail::Masks();
  FaultFlags raised = 0;
  const Extended product = x87::fast::Multiply(ToExtended(factorNumerator), amount, masks, raised);
  Extended quotient;
  bool inexact = false;
  if (ScaleByPowerOfTen(product, -2, quotient, inexact)) [[likely]] {
    raised |= inexact ? kFaultInexact : 0;
  } else {
    quotient = x87::fast::Divide(product, kPowerOfTen[2], masks, raised);
  }
  const double next = x87::fast::ToDouble(quotient, masks, raised);
  if ((raised & ~masks) == 0) [[likely]] {
    RaiseFaults(raised);
    return next;
  }
  // The store into a double is where an overflow is reported.
  return ToDouble(ToExtended(factorNumerator) * amount / kPowerOfTen[2]);
}

}  // namespace

void GrowthSchedule(std::string_view amountText, std::string_view percentText,
                    std::string_view periodsText, const AppendLine& appendLine) {
  char buffer[kNumberTextCapacity];

  const double baseAmount = TextToInt(amountText);  // every 32-bit value is exact in a double
  double amount = baseAmount;
  const std::int32_t periods = TextToInt(periodsText);

  for (std::int32_t period = 0; period < periods; ++period) {
    // The amount is widened once for its line and its product: the same exact step twice
    // would raise the same faults twice, and the first would already have ended the run.
    const Extended wideAmount = ToExtended(amount);
    appendLine(NumberToText(wideAmount, buffer));
    // The percent text is read anew each period, after that period's line is out.
    const std::int64_t factorNumerator = std::int64_t{TextToInt(percentText)} + 100;
    // Product first, then the quotient, both at extended precision; the factor
    // (percent + 100) / 100 is never formed on its own.
    amount = NextAmount(factorNumerator, wideAmount);
  }

  appendLine(kSeparatorLine);
  std::string summary(NumberToText(ToExtended(amount), buffer));
  // The ratio keeps its extended precision: it is written without a store into a double.
  const Extended ratio = ToExtended(amount) / ToExtended(baseAmount);
  summary += kIncreasedBy;
  summary += NumberToText(ratio, buffer);
  summary += kTimes;
  appendLine(summary);
  appendLine({});
}

}  // namespace calc
