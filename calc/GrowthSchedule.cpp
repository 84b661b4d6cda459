#include "calc/GrowthSchedule.h"

#include <bit>
#include <cstddef>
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

// Whether writing a period line that goes nowhere may be left out: when it can neither fault
// nor leave a trace. For a widened double the one fault that writing can raise is an inexact
// result; with that silent and its flag already raised, writing changes nothing.
bool WritingLeavesNoTrace() {
  return (ControlWord() & kFaultInexact) != 0 && (RaisedFaults() & kFaultInexact) != 0;
}

// Hands a period line over where the room has grown short, and tells whether the line could
// not go in once more. Where no period line fits any more (each has a character at least),
// it is not handed over, and not even written unless writing could fault.
[[gnu::cold, gnu::noinline]] bool LineStuckInShortRoom(Extended wideAmount,
                                                       const AppendLine& appendLine,
                                                       std::size_t& room,
                                                       char (&buffer)[kNumberTextCapacity]) {
  if (room >= 2) {  // the shortest period line with its break
    const std::string_view line = NumberToText(wideAmount, buffer);
    room = appendLine(line);
    return line.size() >= room;
  }
  if (!WritingLeavesNoTrace()) NumberToText(wideAmount, buffer);
  return true;
}

// The last period whose line could go in no more, and the amount it started from.
struct StuckLine {
  std::int32_t period = -2;
  double amount = 0;
};

// After `period`, whose line goes in no more and which took the amount from `amount` to
// `next`: whether the periods left may be skipped. Once the amount repeats, each of them
// would repeat one just run: the same steps on the same bits, with the same faults (none
// reported, or the run would have ended) and the same lines, which go in no more. They
// change nothing but the amount, which a fixed point keeps and a cycle of two sets by their
// parity; `amount` is then the amount after the last period.
[[gnu::cold, gnu::noinline]] bool PeriodsLeftRepeat(StuckLine& last, std::int32_t period,
                                                    std::int32_t periods, double& amount,
                                                    double next) {
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
  if (bits(next) == bits(amount)) return true;
  if (last.period == period - 1 && bits(next) == bits(last.amount)) {
    const std::int32_t periodsLeft = periods - 1 - period;
    if (periodsLeft % 2 == 0) amount = next;
    return true;
  }
  last = {period, amount};
  return false;
}

}  // namespace

void GrowthSchedule(std::string_view amountText, std::string_view percentText,
                    std::string_view periodsText, const AppendLine& appendLine) {
  char buffer[kNumberTextCapacity];

  const double baseAmount = TextToInt(amountText);  // every 32-bit value is exact in a double
  double amount = baseAmount;
  const std::int32_t periods = TextToInt(periodsText);

  // What the output can still take. It only shrinks, so a line that could not go in once
  // more never will; while it is more than the longest number text, every line goes in and
  // needs no closer look.
  std::size_t room = kNoLimit;
  StuckLine lastStuck;

  for (std::int32_t period = 0; period < periods; ++period) {
    // The amount is widened once for its line and its product: the same exact step twice
    // would raise the same faults twice, and the first would already have ended the run.
    const Extended wideAmount = ToExtended(amount);
    bool lineStuck = false;
    if (room > kNumberTextCapacity) {
      room = appendLine(NumberToText(wideAmount, buffer));
    } else {
      lineStuck = LineStuckInShortRoom(wideAmount, appendLine, room, buffer);
    }
    // The percent text is read anew each period, after that period's line is out.
    const std::int64_t factorNumerator = std::int64_t{TextToInt(percentText)} + 100;
    // Product first, then the quotient, both at extended precision; the factor
    // (percent + 100) / 100 is never formed on its own.
    const double next = NextAmount(factorNumerator, wideAmount);
    // No [[unlikely]] here or above: it keeps the percent's reading out of the inlined loop.
    if (lineStuck && PeriodsLeftRepeat(lastStuck, period, periods, amount, next)) break;
    amount = next;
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
