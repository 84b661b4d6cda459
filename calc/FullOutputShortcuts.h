// What the schedule leaves out once its output has grown full. A period line that would be
// dropped is not handed over, and not even written where writing can change nothing; where
// the amount starts to repeat while its lines go in no more, the periods left are not run.
// The lines kept, the error and the fault flags are those of handing every line over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/GrowthSchedule.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "calc/x87/BitCast.h"

namespace calc {

class FullOutputShortcuts {
 public:
  explicit FullOutputShortcuts(LineSink& output) : output_(output) {}

  // Hands over the line of a period that starts from `wideAmount`, where the room may be too
  // short for it, and tells whether the same line would go in no more. Where no period line
  // fits at all, it is not handed over, and not even written unless writing could fault.
  [[gnu::cold, gnu::noinline]] bool AppendPeriodLine(Extended wideAmount,
                                                     char (&buffer)[kNumberTextCapacity]) {
    if (output_.Fits(kShortestPeriodLine)) {
      const std::string_view line = NumberToText(wideAmount, buffer);
      output_.AppendLine(line);
      return !output_.Fits(line.size());
    }
    if (!WritingLeavesNoTrace()) NumberToText(wideAmount, buffer);
    return true;
  }

  // After `period`, whose line goes in no more and which took the amount from `amount` to
  // `next`: whether the periods left may be skipped. Once the amount repeats, each of them
  // would repeat one just run: the same steps on the same bits, with the same faults (none
  // reported, or the run would have ended) and the same lines, which go in no more. They
  // change nothing but the amount, which a fixed point keeps and a cycle of two sets by their
  // parity; `amount` is then the amount after the last period.
  [[gnu::cold, gnu::noinline]] bool PeriodsLeftRepeat(std::int32_t period, std::int32_t periods,
                                                      double& amount, double next) {
    const auto bits = [](double value) { return calc::x87::BitCast<std::uint64_t>(value); };
    if (bits(next) == bits(amount)) return true;
    if (lastStuck_.period == period - 1 && bits(next) == bits(lastStuck_.amount)) {
      const std::int32_t periodsLeft = periods - 1 - period;
      if (periodsLeft % 2 == 0) amount = next;
      return true;
    }
    lastStuck_ = {period, amount};
    return false;
  }

 private:
  // Every number text has a character at least.
  static constexpr std::size_t kShortestPeriodLine = 1;

  // The last period whose line could go in no more, and the amount it started from.
  struct StuckLine {
    std::int32_t period = -2;
    double amount = 0;
  };

  // Whether writing a period line that goes nowhere may be left out: when it can neither
  // fault nor leave a trace. For a widened double the one fault that writing can raise is an
  // inexact result; with that silent and its flag already raised, writing changes nothing.
  static bool WritingLeavesNoTrace() {
    return (ControlWord() & kFaultInexact) != 0 && (RaisedFaults() & kFaultInexact) != 0;
  }

  LineSink& output_;
  StuckLine lastStuck_;
};

}  // namespace calc
