// The schedule against an output that fills up: the period lines that would be dropped are
// not handed over, and where the amount repeats the periods left are skipped. Whatever it
// leaves out, the output, the error and the fault flags must be those of a run that hands
// every line over to the same output.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Exceptions.h"
#include "calc/GrowthSchedule.h"
#include "calc/x87/ArithmeticMode.h"
#include "tests/calc/RecordingOutput.h"
#include "tests/calc/StoredModeTest.h"

namespace calc {
namespace {

using Lines = RecordingOutput::Lines;

struct Outcome {
  Lines kept;
  Lines ending;  // handed over from the separator on
  std::optional<std::string> error;
  FaultFlags faults = 0;
  std::size_t offered = 0;

  bool operator==(const Outcome& other) const {
    return kept == other.kept && ending == other.ending && error == other.error &&
           faults == other.faults;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  out << outcome.kept.size() << " lines";
  for (const std::string& line : outcome.kept) out << " \"" << line << '"';
  out << ", ending";
  for (const std::string& line : outcome.ending) out << " \"" << line << '"';
  return out << ", error " << outcome.error.value_or("none") << ", faults " << int{outcome.faults};
}

// One run into `output`, from a fresh start of the mode in force.
Outcome Run(std::string_view amount, std::string_view percent, std::string_view periods,
            RecordingOutput& output) {
  ResetArithmetic();
  Outcome outcome;
  try {
    GrowthSchedule(amount, percent, periods, output);
  } catch (const Exception& error) {
    outcome.error = error.Message();
  }
  outcome.faults = RaisedFaults();
  outcome.kept = output.Kept();
  outcome.ending = output.Ending();
  outcome.offered = output.Offered();
  return outcome;
}

// The schedule as it runs into an output of `capacity`.
Outcome IntoSmallOutput(std::string_view amount, std::string_view percent, std::string_view periods,
                        std::size_t capacity) {
  RecordingOutput output(capacity);
  return Run(amount, percent, periods, output);
}

// The reference: every line handed over to an output without a limit.
Outcome EveryLine(std::string_view amount, std::string_view percent, std::string_view periods) {
  RecordingOutput output;
  return Run(amount, percent, periods, output);
}

// What an output of `capacity` makes of the reference's lines.
Outcome KeptOf(Outcome reference, std::size_t capacity) {
  RecordingOutput output(capacity);
  for (const std::string& line : reference.kept) output.AppendLine(line);
  reference.kept = output.Kept();
  reference.ending = output.Ending();
  return reference;
}

class GrowthScheduleFullOutputTest : public StoredModeTest {};

struct Texts {
  const char* amount;
  const char* percent;
  const char* periods;
};

// Runs whose amount comes to repeat, grows into an overflow or ends in an error of its own.
constexpr Texts kRuns[] = {
    {"100", "0", "3001"},            // a fixed point from the start
    {"5", "-100", "3001"},           // 0 from the second period on
    {"-5", "-100", "3001"},          // -0
    {"100", "-200", "3000"},         // a cycle of two, an even number of periods
    {"100", "-200", "3001"},         // and an odd one
    {"7", "-150", "3001"},           // to a cycle of 0 and -0
    {"1", "-99", "400"},             // through subnormals to 0
    {"1", "-1", "80000"},            // through subnormals to a fixed point above 0
    {"1", "2147483647", "3001"},     // an overflow, or infinity where it is silent
    {"100", "5", "20000"},           // the same after 14,454 periods
    {"0", "5", "3001"},              // 0/0 in the summary: an error, or NAN where it is silent
    {"2147483647", "-201", "3001"},  // growing with a changing sign into an overflow
    {"1", "100", "1100"},            // exact powers of two, whose texts turn inexact at 2^60
    {"-1", "-50", "1000"},           // and their halves
    {"100", "x", "3"},               // the percent text is no whole number
};

// Modes: the stored one, all faults silent, inexact results reported (writing a number
// then faults too), denormal operands reported (the widening of a subnormal amount faults).
constexpr std::uint16_t kModes[] = {0x1332, 0x133F, 0x1312, 0x1330};

constexpr std::size_t kCapacities[] = {0, 1, 2, 3, 5, 17, 40, 1000};

TEST_F(GrowthScheduleFullOutputTest, LeavesOutOnlyWhatChangesNothing) {
  for (const std::uint16_t mode : kModes) {
    UseControlWord(mode);
    for (const Texts& run : kRuns) {
      const Outcome everyLine = EveryLine(run.amount, run.percent, run.periods);
      for (const std::size_t capacity : kCapacities) {
        SCOPED_TRACE(testing::Message()
                     << '"' << run.amount << "\" \"" << run.percent << "\" \"" << run.periods
                     << "\" mode " << std::hex << mode << std::dec << " capacity " << capacity);
        const Outcome shortened = IntoSmallOutput(run.amount, run.percent, run.periods, capacity);
        ASSERT_EQ(shortened, KeptOf(everyLine, capacity));
      }
    }
  }
}

// The longest runs there are end at once once nothing more goes in: each must agree with a
// short run of the same parity, which repeats the same amounts.
struct LongRun {
  const char* amount;
  const char* percent;
  const char* shortPeriods;
};

constexpr LongRun kLongRuns[] = {
    {"100", "0", "1001"},    {"-5", "-100", "1001"},      {"100", "-200", "1001"},
    {"100", "-200", "1000"}, {"7", "-150", "3001"},       {"7", "-150", "3000"},
    {"1", "-1", "80001"},    {"1", "2147483647", "1001"},
};

TEST_F(GrowthScheduleFullOutputTest, LongestRunsEndOnceNothingMoreGoesIn) {
  for (const std::uint16_t mode : {std::uint16_t{0x1332}, std::uint16_t{0x133F}}) {
    UseControlWord(mode);
    for (const LongRun& run : kLongRuns) {
      const bool even = (std::string_view(run.shortPeriods).back() - '0') % 2 == 0;
      const char* const longPeriods = even ? "2147483646" : "2147483647";
      for (const std::size_t capacity : {std::size_t{0}, std::size_t{3}, std::size_t{40}}) {
        SCOPED_TRACE(testing::Message()
                     << '"' << run.amount << "\" \"" << run.percent << "\" \"" << longPeriods
                     << "\" mode " << std::hex << mode << std::dec << " capacity " << capacity);
        const Outcome expected =
            IntoSmallOutput(run.amount, run.percent, run.shortPeriods, capacity);
        const Outcome longest = IntoSmallOutput(run.amount, run.percent, longPeriods, capacity);
        EXPECT_EQ(longest, expected);
        // Not a line more is handed over: the periods past the short run's are skipped.
        EXPECT_EQ(longest.offered, expected.offered);
      }
    }
  }
}

// An output without a limit gets every line of a long run.
TEST_F(GrowthScheduleFullOutputTest, OutputWithoutLimitGetsEveryLine) {
  RecordingOutput output;
  GrowthSchedule("100", "0", "100000", output);
  EXPECT_EQ(output.Kept().size(), std::size_t{100000 + 3});
}

}  // namespace
}  // namespace calc
