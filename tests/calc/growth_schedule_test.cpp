/*
 * Checks the growth schedule by the lines it hands over, the error that ends it and the fault
 * flags it leaves. The table and the boundary tests compare runs with texts and line counts worked
 * out beforehand, most of them through Calculate, which turns a thrown exception into part of an
 * Outcome. The last test has no fixed answers: it holds random runs against PlainSchedule, which
 * takes the same steps one at a time. Decimal mark, control word and fault flags are state shared
 * by both sides, so the order of mode changes, runs and flag reads matters.
 */
#include "calc/GrowthSchedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "tests/calc/CheckedSteps.h"
#include "tests/calc/RecordingOutput.h"
#include "tests/calc/StoredModeTest.h"

namespace calc {
namespace {

using namespace steps;

using Lines = std::vector<std::string>;

// What one run hands over: its lines, and the error that ended it, if any.
struct Outcome {
  Lines lines;
  // Empty when the run reached its end; otherwise `lines` holds what was handed over before the
  // throw.
  std::optional<std::string> error;
};

class GrowthScheduleTest : public StoredModeTest {
 protected:
  // Runs the schedule and catches the error that ends it, if any.
  static Outcome Calculate(std::string_view amount, std::string_view percent,
                           std::string_view periods, char mark = ',') {
    // The mark stays in force after the return, so number texts written later use it too.
    DecimalMark = mark;
    RecordingOutput output;
    Outcome run;
    try {
      GrowthSchedule(amount, percent, periods, output);
    } catch (const Exception& error) {
      run.error = error.Message();
    }
    // Read after the catch, so the lines that came before an error are kept.
    run.lines = output.Kept();
    return run;
  }
};

struct ScheduleCase {
  const char* amount;
  const char* percent;
  const char* periods;
  char mark;
  Lines lines;
  std::optional<std::string> error;
};

// Must stay above kScheduleCases: the rows copy it during initialization, which within one file
// follows the order of definition.
const std::string kSeparator = "---------------";

// A completed run of n periods gives n + 3 lines: the amount at the start of each period, the
// separator, the summary and an empty line. For 100 at 5 percent over 3 periods those are 100, 105
// and 110.25, and the amount after the third period, 115.7625, appears only in the summary with
// the ratio 115.7625 / 100. Rows with an error fix how far a run gets: a bad amount or period
// count gives no line, a bad percent shows up after the first.
const ScheduleCase kScheduleCases[] = {
    {"100",
     "5",
     "3",
     ',',
     {"100", "105", "110,25", kSeparator, "115,7625 увеличилась в 1,157625 раз", ""},
     std::nullopt},
    {"100",
     "5",
     "3",
     '.',
     {"100", "105", "110.25", kSeparator, "115.7625 увеличилась в 1.157625 раз", ""},
     std::nullopt},
    {"100", "5", "1", ',', {"100", kSeparator, "105 увеличилась в 1,05 раз", ""}, std::nullopt},
    // No period: the percent text is never read.
    {"100", "abc", "0", ',', {kSeparator, "100 увеличилась в 1 раз", ""}, std::nullopt},
    {"100", "abc", "-7", ',', {kSeparator, "100 увеличилась в 1 раз", ""}, std::nullopt},
    {"100", "-100", "2", ',', {"100", "0", kSeparator, "0 увеличилась в 0 раз", ""}, std::nullopt},
    {"100",
     "-200",
     "4",
     ',',
     {"100", "-100", "100", "-100", kSeparator, "100 увеличилась в 1 раз", ""},
     std::nullopt},
    // The running amount becomes -0, written like zero.
    {"-5",
     "-100",
     "3",
     ',',
     {"-5", "0", "0", kSeparator, "0 увеличилась в 0 раз", ""},
     std::nullopt},
    {"0", "5", "2", ',', {"0", "0", kSeparator}, "Invalid floating point operation"},
    {"abc", "5", "3", ',', {}, "'abc' is not a valid integer value"},
    {"100", "5", "", ',', {}, "'' is not a valid integer value"},
    {"100", "x", "3", ',', {"100"}, "'x' is not a valid integer value"},
    {" 42 ", "5", "3", ',', {}, "' 42 ' is not a valid integer value"},
    // Only extended products and quotients give these last digits.
    {"100",
     "5",
     "16",
     ',',
     {"100", "105", "110,25", "115,7625", "121,550625", "127,62815625", "134,0095640625",
      "140,710042265625", "147,745544378906", "155,132821597852", "162,889462677744",
      "171,033935811631", "179,585632602213", "188,564914232324", "197,99315994394",
      "207,892817941137", kSeparator, "218,287458838193 увеличилась в 2,18287458838193 раз", ""},
     std::nullopt},
};

TEST_F(GrowthScheduleTest, LinesAndErrorsOfWholeRuns) {
  for (const ScheduleCase& c : kScheduleCases) {
    const Outcome run = Calculate(c.amount, c.percent, c.periods, c.mark);
    const std::string what = std::string("\"") + c.amount + "\" \"" + c.percent + "\" \"" +
                             c.periods + "\" mark " + c.mark;
    EXPECT_EQ(run.lines, c.lines) << what;
    EXPECT_EQ(run.error, c.error) << what;
  }
}

TEST_F(GrowthScheduleTest, ErrorsKeepTheirClasses) {
  RecordingOutput output;
  EXPECT_THROW(GrowthSchedule("abc", "5", "3", output), EConvertError);
  EXPECT_THROW(GrowthSchedule("0", "5", "2", output), EInvalidOp);
  EXPECT_THROW(GrowthSchedule("100", "5", "20000", output), EOverflow);
}

TEST_F(GrowthScheduleTest, DoublingReachesTwoTo1023AndOverflowsOneStepLater) {
  const Outcome normal = Calculate("1", "100", "1023");
  ASSERT_EQ(normal.error, std::nullopt);
  ASSERT_EQ(normal.lines.size(), 1023u + 3);
  // Line k holds 2^k, so index 1022 is the last period, 1023 the separator and 1024 the summary
  // with 2^1023.
  EXPECT_EQ(normal.lines[1], "2");
  EXPECT_EQ(normal.lines[1022], "4,49423283715579E307");
  EXPECT_EQ(normal.lines[1024], "8,98846567431158E307 увеличилась в 8,98846567431158E307 раз");

  const Outcome overflow = Calculate("1", "100", "1024");
  EXPECT_EQ(overflow.error, "Floating point overflow");
  // The 1024th period still hands over 2^1023; doubling it gives 2^1024, which no double holds.
  ASSERT_EQ(overflow.lines.size(), 1024u) << "no separator after the overflow";
  EXPECT_EQ(overflow.lines.back(), "8,98846567431158E307");
}

TEST_F(GrowthScheduleTest, FivePercentOverflowsAfter14454Lines) {
  for (const char* periods : {"14454", "20000", "2147483647"}) {
    const Outcome run = Calculate("100", "5", periods);
    EXPECT_EQ(run.error, "Floating point overflow") << periods;
    EXPECT_EQ(run.lines.size(), 14454u) << periods;
  }
  const Outcome run = Calculate("100", "5", "14453");
  EXPECT_EQ(run.error, std::nullopt);
  EXPECT_EQ(run.lines.size(), 14453u + 3);
}

TEST_F(GrowthScheduleTest, ShrinkingByAHundredFadesToZeroWithoutError) {
  const Outcome run = Calculate("1", "-99", "170");
  ASSERT_EQ(run.error, std::nullopt);
  EXPECT_EQ(run.lines[0], "1");
  // Line k holds about 10^(-2k), so index 154 is 1E-308, under the smallest normal double of about
  // 2.2E-308.
  EXPECT_EQ(run.lines[154], "1E-308") << "the first amount below the normal range";
  EXPECT_NE(run.lines[161], "0");
  // A hundredth of the roughly 1E-322 before it is less than half the smallest subnormal,
  // 4.9E-324, and rounds to 0.
  EXPECT_EQ(run.lines[162], "0") << "line 163 is the first zero";
  EXPECT_EQ(run.lines[169], "0");
  EXPECT_EQ(run.lines[171], "0 увеличилась в 0 раз");
}

TEST_F(GrowthScheduleTest, ARunAfterAFaultComputesAsIfNothingHappened) {
  ASSERT_EQ(Calculate("0", "5", "2").error, "Invalid floating point operation");
  // Nothing here resets the arithmetic in between, so this run starts from whatever state the
  // fault left.
  const Outcome run = Calculate("100", "5", "3");
  EXPECT_EQ(run.lines,
            (Lines{"100", "105", "110,25", kSeparator, "115,7625 увеличилась в 1,157625 раз", ""}));
}

TEST_F(GrowthScheduleTest, SilencedFaultsLetTheDefaultResultsThrough) {
  UseControlWord(0x133F);
  EXPECT_EQ(Calculate("0", "5", "1").lines,
            (Lines{"0", kSeparator, "0 увеличилась в NAN раз", ""}));
  // One period more than the overflow needs, so that infinity is also written as a period line, at
  // index 1024, and not just in the summary.
  const Outcome overflow = Calculate("1", "100", "1025");
  EXPECT_EQ(overflow.error, std::nullopt);
  EXPECT_EQ(overflow.lines[1024], "INF");
  EXPECT_EQ(overflow.lines[1026], "INF увеличилась в INF раз");
}

TEST_F(GrowthScheduleTest, ReportedInexactResultsEndTheFirstInexactPeriod) {
  UseControlWord(0x1312);
  // 100 * 105 / 100 and 105 * 105 / 100 are exact; 11025 * 105 / 100 = 115.7625 is not.
  const Outcome run = Calculate("100", "5", "5");
  // The third amount is written before the step that faults, so its line is still there.
  EXPECT_EQ(run.lines, (Lines{"100", "105", "110,25"}));
  EXPECT_EQ(run.error, "Invalid floating point operation");
}

// The schedule done plainly, every step a checked operation of its own in the order of the
// algorithm, for comparison with the schedule's quicker forms of the same steps.
Outcome PlainSchedule(std::string_view amountText, std::string_view percentText,
                      std::string_view periodsText) {
  Outcome run;
  try {
    const double baseAmount = TextToInt(amountText);
    double amount = baseAmount;
    const std::int32_t periods = TextToInt(periodsText);
    for (std::int32_t period = 0; period < periods; ++period) {
      // Widened once for both the text and the product; a second widening would be an extra step
      // that could fault.
      const Extended wideAmount = ToExtended(amount);
      run.lines.push_back(NumberToText(wideAmount));
      // Read inside the loop and after the line is added, so a bad percent text costs nothing at
      // zero periods and otherwise fails behind the first line. The sum is 64 bits wide because
      // 2147483647 + 100 overflows 32.
      const std::int64_t factorNumerator = std::int64_t{TextToInt(percentText)} + 100;
      const Extended product = ToExtended(factorNumerator) * wideAmount;
      // Product and quotient stay extended; the only rounding to double is here, which is also
      // where an overflow arises.
      amount = ToDouble(product / ToExtended(std::int64_t{100}));
    }
    // Added before the summary is worked out, so 0 / 0 in the ratio leaves the separator as the
    // last line.
    run.lines.push_back(kSeparator);
    const std::string finalText = NumberToText(ToExtended(amount));
    const Extended ratio = ToExtended(amount) / ToExtended(baseAmount);
    run.lines.push_back(finalText + " увеличилась в " + NumberToText(ratio) + " раз");
    run.lines.push_back("");
  } catch (const Exception& error) {
    run.error = error.Message();
  }
  return run;
}

// Random runs under modes that silence or report each fault: the lines, the error and the
// fault flags left behind must be those of the plain steps.
TEST_F(GrowthScheduleTest, AgreesWithThePlainStepsUnderEveryMode) {
  constexpr std::uint16_t kModes[] = {0x1332, 0x133F, 0x1312, 0x1300, 0x1330, 0x1322, 0x1336};
  std::mt19937_64 random(17);
  const auto pick = [&random](std::initializer_list<std::int64_t> values) {
    return *(values.begin() + random() % values.size());
  };
  for (int n = 0; n < 1500; ++n) {
    const std::int64_t amount = n % 3 == 0 ? pick({0, 1, -1, 100, -5, 2147483647, -2147483648})
                                           : static_cast<std::int32_t>(random());
    const std::int64_t percent =
        n % 4 == 0 ? pick({-100, -99, -200, -101, 100, 900, 2147483647, -2147483648})
                   : static_cast<std::int64_t>(random() % 401) - 200;
    // Every tenth run is long enough to overflow or fade to zero: at 100 percent, 1200 doublings
    // pass 2^1024. The others have 0 to 39 periods.
    const std::int64_t periods = n % 10 == 0 ? 1200 : static_cast<std::int64_t>(random() % 40);
    const std::string texts[] = {std::to_string(amount), std::to_string(percent),
                                 std::to_string(periods)};
    // Seven modes share no factor with the 3, 4 and 10 used above, so each mode meets every mix of
    // fixed and random values.
    const std::uint16_t mode = kModes[n % std::size(kModes)];
    SCOPED_TRACE(testing::Message()
                 << texts[0] << ' ' << texts[1] << ' ' << texts[2] << " mode " << std::hex << mode);
    UseControlWord(mode);
    const Outcome run = Calculate(texts[0], texts[1], texts[2], '.');
    // Must be read before the reset below, which clears the flags so that PlainSchedule's own can
    // be compared.
    const FaultFlags runFaults = RaisedFaults();
    ResetArithmetic();
    const Outcome plain = PlainSchedule(texts[0], texts[1], texts[2]);
    ASSERT_EQ(run.lines, plain.lines);
    ASSERT_EQ(run.error, plain.error);
    ASSERT_EQ(runFaults, RaisedFaults());
  }
}

}  // namespace
}  // namespace calc
