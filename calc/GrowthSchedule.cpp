#include "calc/GrowthSchedule.h"

#include <cstdint>
#include <string>

#include "calc/FullOutputShortcuts.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "calc/x87/BitCast.h"
#include "calc/x87/DecimalScaling.h"

namespace calc {

namespace {

// The amount at the end of a period: the factor numerator times the amount, divided by 100,
// stored into a double. The three steps run as raw instructions and their faults are recorded
// together, which is all the checked instructions would do when none of the faults is
// reported; when one is, the steps run once more as checked instructions, one by one, so that
// the error is that of the step that raised it.
// An amount widened to an extended value (exact; a subnormal amount is a denormal operand).
Extended Widen(double amount) {
  return Checked<x87::FromDoubleBits>(calc::x87::BitCast<std::uint64_t>(amount));
}

double NextAmount(std::int64_t factorNumerator, Extended amount) {
  const FaultFlags masks = detail::Masks();
  FaultFlags raised = 0;
  const Extended factor = x87::FromInt64(factorNumerator);
  const Extended product = x87::Multiply(factor, amount, masks, raised);
  const Extended quotient = x87::DivideByHundred(product, masks, raised);
  const double next = x87::ToDouble(quotient, masks, raised);
  if ((raised & ~masks) == 0) [[likely]] {
    RaiseFaults(raised);
    return next;
  }
  // The store into a double is where an overflow is reported.
  return Checked<x87::ToDouble>(
      Checked<x87::DivideByHundred>(Checked<x87::Multiply>(factor, amount)));
}

}  // namespace

void GrowthSchedule(std::string_view amountText, std::string_view percentText,
                    std::string_view periodsText, LineSink& output) {
  char buffer[kNumberTextCapacity];

  const double baseAmount = TextToInt(amountText);  // every 32-bit value is exact in a double
  double amount = baseAmount;
  const std::int32_t periods = TextToInt(periodsText);

  FullOutputShortcuts fullOutput(output);
  // A run is taken to have many periods, as it mostly has: left to guess, the compiler
  // takes it for about ten and weighs the calls in the loop, the percent's reading among
  // them, as if they ran that seldom.
  for (std::int32_t period = 0; __builtin_expect_with_probability(period < periods, 1, 0.999);
       ++period) {
    // The amount is widened once for its line and its product: the same exact step twice
    // would raise the same faults twice, and the first would already have ended the run.
    const Extended wideAmount = Widen(amount);
    // While a line as long as the buffer fits, every number text does: no closer look.
    bool lineStuck = false;
    if (output.Fits(kNumberTextCapacity)) {
      output.AppendLine(NumberToText(wideAmount, buffer));
    } else {
      lineStuck = fullOutput.AppendPeriodLine(wideAmount, buffer);
    }
    // The percent text is read anew each period, after that period's line is out.
    const std::int64_t factorNumerator = std::int64_t{TextToInt(percentText)} + 100;
    // Product first, then the quotient, both at extended precision; the factor
    // (percent + 100) / 100 is never formed on its own.
    const double next = NextAmount(factorNumerator, wideAmount);
    // No [[unlikely]] here or above: it keeps the percent's reading out of the inlined loop.
    if (lineStuck && fullOutput.PeriodsLeftRepeat(period, periods, amount, next)) break;
    amount = next;
  }

  output.AppendLine(kSeparatorLine);
  std::string summary(NumberToText(Widen(amount), buffer));
  // The ratio keeps its extended precision: it is written without a store into a double.
  const Extended ratio = Checked<x87::Divide>(Widen(amount), Widen(baseAmount));
  summary += kIncreasedBy;
  summary += NumberToText(ratio, buffer);
  summary += kTimes;
  output.AppendLine(summary);
  output.AppendLine({});
}

}  // namespace calc
