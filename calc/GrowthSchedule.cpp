#include "calc/GrowthSchedule.h"

#include <cstdint>
#include <string>

#include "calc/ArithmeticMode.h"
#include "calc/NumberText.h"

namespace calc {

namespace {

constexpr std::string_view kSeparatorLine = "---------------";
constexpr std::string_view kIncreasedBy = " увеличилась в ";
constexpr std::string_view kTimes = " раз";

}  // namespace

void GrowthSchedule(std::string_view amountText, std::string_view percentText,
                    std::string_view periodsText, const AppendLine& appendLine) {
  char buffer[kNumberTextCapacity];

  const double baseAmount = TextToInt(amountText);  // every 32-bit value is exact in a double
  double amount = baseAmount;
  const std::int32_t periods = TextToInt(periodsText);
  const Extended hundred = ToExtended(std::int64_t{100});

  for (std::int32_t period = 0; period < periods; ++period) {
    // The amount is widened once for its line and its product: the same exact step twice
    // would raise the same faults twice, and the first would already have ended the run.
    const Extended wideAmount = ToExtended(amount);
    appendLine(NumberToText(wideAmount, buffer));
    // The percent text is read anew each period, after that period's line is out.
    const std::int64_t factorNumerator = std::int64_t{TextToInt(percentText)} + 100;
    // Product first, then the quotient, both at extended precision; the factor
    // (percent + 100) / 100 is never formed on its own.
    const Extended product = ToExtended(factorNumerator) * wideAmount;
    amount = ToDouble(product / hundred);  // the store into a double reports an overflow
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
