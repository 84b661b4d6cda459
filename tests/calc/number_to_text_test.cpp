#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "calc/x87/BitCast.h"
#include "calc/x87/PowersOfTen.h"
#include "tests/calc/CheckedSteps.h"
#include "tests/calc/StoredModeTest.h"

namespace calc {
namespace {

using namespace steps;

// Every test starts and ends in the stored mode with a point as decimal mark.
class NumberToTextTest : public StoredModeTest {
 protected:
  // The text with the given mark; the buffer form must give the same bytes.
  static std::string Write(Extended value, char mark) {
    DecimalMark = mark;
    char buffer[kNumberTextCapacity];
    const std::string_view text = NumberToText(value, buffer);
    EXPECT_EQ(NumberToText(value), text);
    return std::string(text);
  }

  // The text expected with a point, and the same with a comma in place of the point.
  static void ExpectBothMarks(Extended value, const std::string& withPoint) {
    std::string withComma = withPoint;
    for (char& c : withComma) c = c == '.' ? ',' : c;
    EXPECT_EQ(Write(value, '.'), withPoint);
    EXPECT_EQ(Write(value, ','), withComma);
  }
};

Extended FromDouble(double value) {
  FaultFlags ignored = 0;
  return x87::FromDoubleBits(calc::x87::BitCast<std::uint64_t>(value), ignored);
}

struct DoubleCase {
  const char* what;
  double value;
  const char* text;
};

const DoubleCase kDoubleCases[] = {
    {"100", 100, "100"},
    {"105", 105, "105"},
    {"110.25", 110.25, "110.25"},
    {"nearest 115.7625", 115.7625, "115.7625"},
    {"zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"1E15", 1e15, "1E15"},
    {"10^14 + 0.5", 100000000000000.5, "100000000000001"},
    {"123456789012345678", 123456789012345678.0, "1.23456789012346E17"},
    {"0.0001", 0.0001, "0.0001"},
    {"0.00001", 0.00001, "1E-5"},
    {"0.000001", 0.000001, "1E-6"},
    {"-2.5", -2.5, "-2.5"},
    {"1/3", 1.0 / 3, "0.333333333333333"},
    {"2/3", 2.0 / 3, "0.666666666666667"},
    {"nearest 1E300", 1e300, "1E300"},
    {"0.1 + 0.2", 0.30000000000000004, "0.3"},
    {"999999999999999", 999999999999999.0, "999999999999999"},
    {"999999999999999.5", 999999999999999.5, "1E15"},
    {"1234567890123456", 1234567890123456.0, "1.23456789012346E15"},
    {"0.00015", 0.00015, "0.00015"},
    {"just below 0.0001", 0.00009999999999999995, "0.0001"},
    {"218.2874588381935", 218.2874588381935, "218.287458838193"},
    {"9.999999999999995", 9.999999999999995, "9.99999999999999"},
    {"2^1023", 0x1p1023, "8.98846567431158E307"},
    {"largest double", std::numeric_limits<double>::max(), "1.79769313486232E308"},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    {"negative smallest subnormal", -std::numeric_limits<double>::denorm_min(),
     "-4.94065645841247E-324"},
    {"2^-681", 0x1p-681, "9.96719495109757E-206"},
    {"infinity", std::numeric_limits<double>::infinity(), "INF"},
    {"negative infinity", -std::numeric_limits<double>::infinity(), "-INF"},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), "NAN"},
    // Just below 10^15 and just below 0.0001, written in the form of the rounded value.
    {"largest double below 1E15", 999999999999999.875, "1E15"},
    {"below 0.0001 by more", 0.000099999999999999, "9.9999999999999E-5"},
    // Only d16 decides, and ties go away from zero, not to even.
    {"tie rounding up to even", 123456789012345.5, "123456789012346"},
    {"tie rounding up to odd", 123456789012344.5, "123456789012345"},
    {"negative tie", -123456789012344.5, "-123456789012345"},
    // The fixed form with trailing zeros in its integer part, and both ends of the form.
    {"digits then zeros", 120000000000000.0, "120000000000000"},
    {"fifteen digits below one", 0.123456789012345, "0.123456789012345"},
    {"three zeros after the mark", 0.000123456789012345, "0.000123456789012345"},
    {"subnormal near 1E-310", 1e-310, "9.99999999999997E-311"},
};

TEST_F(NumberToTextTest, WritesDoublesWithEitherMark) {
  for (const DoubleCase& row : kDoubleCases) {
    SCOPED_TRACE(row.what);
    ExpectBothMarks(FromDouble(row.value), row.text);
  }
}

TEST_F(NumberToTextTest, WritesExtendedQuotientsWithoutRoundingThemToDouble) {
  const Extended hundred = ToExtended(std::int64_t{100});
  ExpectBothMarks(Divide(ToExtended(115.7625), hundred), "1.157625");
  ExpectBothMarks(Divide(ToExtended(std::int64_t{1}), ToExtended(std::int64_t{3})),
                  "0.333333333333333");
  ExpectBothMarks(Divide(ToExtended(std::int64_t{2}), ToExtended(std::int64_t{3})),
                  "0.666666666666667");
}

struct ExtendedCase {
  const char* what;
  Extended value;
  const char* text;
};

const ExtendedCase kExtendedCases[] = {
    // d16 = 5 with d17 = d18 = 0 rounds up; just below it does not.
    {"18 digits ending 500", x87::FromInt64(1000000000000005000), "1.00000000000001E18"},
    {"18 digits ending 490", x87::FromInt64(1000000000000004900), "1E18"},
    {"one below 10^19", x87::FromInteger(false, 9999999999999999999u), "1E19"},
    {"largest", Extended(0x7FFE, 0xFFFFFFFFFFFFFFFFu), "1.18973149535723E4932"},
    {"negative largest", Extended(0xFFFE, 0xFFFFFFFFFFFFFFFFu), "-1.18973149535723E4932"},
    {"smallest normal", Extended(0x0001, 0x8000000000000000u), "3.36210314311209E-4932"},
    // A pseudo-denormal equals the smallest normal; denormals are scaled from their own
    // decimal exponent, so the 18 digits are rounded once.
    {"pseudo-denormal", Extended(0x0000, 0x8000000000000000u), "3.36210314311209E-4932"},
    {"largest denormal", Extended(0x0000, 0x7FFFFFFFFFFFFFFFu), "3.36210314311209E-4932"},
    {"smallest denormal", Extended(0x0000, 0x0000000000000001u), "3.64519953188247E-4951"},
    {"negative denormal", Extended(0x8000, 0x0000000000000001u), "-3.64519953188247E-4951"},
    // Encodings with the largest exponent: the fraction below the integer bit decides.
    {"signalling NaN", Extended(0x7FFF, 0x8000000000000001u), "NAN"},
    {"indefinite", kIndefinite, "NAN"},
    {"pseudo-infinity", Extended(0x7FFF, 0x0000000000000000u), "INF"},
    {"negative pseudo-infinity", Extended(0xFFFF, 0x0000000000000000u), "-INF"},
    {"pseudo-NaN", Extended(0x7FFF, 0x4000000000000000u), "NAN"},
};

TEST_F(NumberToTextTest, WritesEveryKindOfExtendedValue) {
  for (const ExtendedCase& row : kExtendedCases) {
    SCOPED_TRACE(row.what);
    ExpectBothMarks(row.value, row.text);
  }
}

// Next to 10^-205 the estimate of the decimal exponent is one too high for the values below
// the power and right for those above it; with the estimate left unchecked, a value below
// would come out with 17 digits and no sensible text.
TEST_F(NumberToTextTest, DecimalExponentIsExactNextToAPowerOfTen) {
  for (const std::uint64_t significand : {0x806BD9714632DFF5u, 0x806BD9714632DFF6u,  // below
                                          0x806BD9714632DFF7u, 0x806BD9714632DFF8u}) {
    SCOPED_TRACE(significand);
    ExpectBothMarks(Extended(0x3D56, significand), "1E-205");
  }
  // The smallest value of the format lies above 10^-4951.
  ExpectBothMarks(Extended(0x0000, 0x0000000000000003u), "1.09355985956474E-4950");
}

TEST_F(NumberToTextTest, UnsupportedEncodingIsAnInvalidOperation) {
  const Extended unnormal(0x3FFF, 0x4000000000000000u);
  EXPECT_THROW(NumberToText(unnormal), EInvalidOp);
  EXPECT_EQ(ControlWord(), DefaultControlWord);  // the unit is back in its mode
  EXPECT_EQ(RaisedFaults(), 0);
  // With invalid operations silent the arithmetic yields a NaN, and so does the text.
  UseControlWord(0x1333);
  EXPECT_EQ(NumberToText(unnormal), "NAN");
  EXPECT_EQ(NumberToText(Extended(0x4000, 0)), "NAN");  // an unnormal zero
}

TEST_F(NumberToTextTest, ModeReportingInexactResultsFaultsAtTheFirstInexactStep) {
  const Extended third = Divide(ToExtended(std::int64_t{1}), ToExtended(std::int64_t{3}));
  UseControlWord(0x1312);
  EXPECT_THROW(NumberToText(third), EInvalidOp);
  // 100 * 10^16 = 10^18, / 10 = 10^17: every step is exact.
  EXPECT_EQ(NumberToText(ToExtended(std::int64_t{100})), "100");
  EXPECT_EQ(NumberToText(ToExtended(-2.5)), "-2.5");
  EXPECT_EQ(RaisedFaults(), 0);
}

TEST_F(NumberToTextTest, RecordsTheInexactFlagOfItsSteps) {
  NumberToText(ToExtended(std::int64_t{100}));
  EXPECT_EQ(RaisedFaults(), 0);
  NumberToText(ToExtended(0.1));
  EXPECT_EQ(RaisedFaults(), kFaultInexact);
  // Nineteen-digit whole numbers below 2^60 are not scaled at all: only the division by 10
  // can round, and it does when the last digit is not 0.
  ResetArithmetic();
  EXPECT_EQ(NumberToText(ToExtended(std::int64_t{1000000000000000000})), "1E18");
  EXPECT_EQ(RaisedFaults(), 0);
  EXPECT_EQ(NumberToText(ToExtended(std::int64_t{1000000000000000001})), "1E18");
  EXPECT_EQ(RaisedFaults(), kFaultInexact);
}

// The algorithm done plainly with the unit's checked operations. The decimal exponent is
// lowered while the scaled value falls short of 10^17, which is exact but for values within
// a few units in the last place of a power of ten (covered above). For exponent field 0 the
// field's estimate lies far above the value; the search starts from one above the estimate
// of its leading bit instead, which is never below the decimal exponent either.
std::string WriteInUnit(Extended value) {
  const bool negative = value.IsNegative();
  const Extended x(value.SignExponent() & 0x7FFF, value.Significand());
  const auto estimate = [](int binaryExponent) {
    return static_cast<int>(std::floor(binaryExponent * 19728.0 / 65536.0)) + 1;
  };
  int exponent = estimate(x.ExponentField() - 16383);
  if (x.ExponentField() == 0) {
    int leading = 63;
    while ((x.Significand() >> leading) == 0) --leading;
    exponent = estimate(leading - 16445) + 1;
  }
  const auto scale = [&x](int power) {
    const unsigned k = static_cast<unsigned>(power < 0 ? -power : power);
    Extended y = x;
    const Extended factors[3] = {kPowerOfTen[k % 32], kPowerOfTenBy32[k / 32 % 16],
                                 kPowerOfTenBy512[k / 512]};
    for (const Extended& factor : factors) y = power >= 0 ? y * factor : y / factor;
    return y;
  };
  Extended y = RoundToInteger(scale(18 - exponent));
  while (Compare(y, kPowerOfTen[17]) == Ordering::kLess) {
    --exponent;
    y = RoundToInteger(scale(18 - exponent));
  }
  if (Compare(y, kPowerOfTen[18]) != Ordering::kLess) {
    y = y / kPowerOfTen[1];
    ++exponent;
  }
  y = RoundToInteger(y);
  const auto whole = y.Significand() >> (63 - (y.ExponentField() - 16383));
  std::string digits = std::to_string(whole / 1000 + (whole % 1000 >= 500 ? 1 : 0));
  if (digits.size() > 15) {
    digits = "1";
    ++exponent;
  }
  while (digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());
  std::string text = negative ? "-" : "";
  if (exponent >= 1 && exponent <= 15) {
    if (count <= exponent) return text + digits + std::string(exponent - count, '0');
    return text + digits.substr(0, exponent) + '.' + digits.substr(exponent);
  }
  if (exponent >= -3 && exponent <= 0) return text + "0." + std::string(-exponent, '0') + digits;
  text += digits[0];
  if (count > 1) text += '.' + digits.substr(1);
  return text + 'E' + std::to_string(exponent - 1);
}

TEST_F(NumberToTextTest, AgreesWithTheStepsDoneInTheUnitOverTheWholeRange) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    Extended value;
    switch (i % 4) {
      case 0:  // a double
        value = FromDouble(calc::x87::BitCast<double>(bits));
        if (!std::isfinite(calc::x87::BitCast<double>(bits))) continue;
        break;
      case 1:  // any normal extended value
        value = Extended(static_cast<std::uint16_t>(1 + random() % 0xFFFE),
                         bits | Extended::kIntegerBit);
        break;
      case 2:  // a denormal
        value = Extended(static_cast<std::uint16_t>(random() & 0x8000), bits >> (random() % 64));
        break;
      default:  // a round number near 1
        value = Extended(static_cast<std::uint16_t>(16383 - 64 + random() % 128),
                         (bits | Extended::kIntegerBit) & ~std::uint64_t{0xFFFFFF});
        break;
    }
    if (value.IsZero()) continue;
    SCOPED_TRACE(testing::Message()
                 << std::hex << value.SignExponent() << ' ' << value.Significand());
    EXPECT_EQ(Write(value, '.'), WriteInUnit(value));
  }
}

}  // namespace
}  // namespace calc
