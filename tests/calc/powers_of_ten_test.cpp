#include "calc/x87/BitCast.h"
#include "calc/x87/DecimalScaling.h"
#include "calc/x87/PowersOfTen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "calc/x87/ArithmeticMode.h"
#include "tests/calc/SlowReference.h"

namespace calc {
namespace {

// 10^n as a plain big integer, 32 bits a limb, lowest first.
std::vector<std::uint32_t> PowerOfTen(int n) {
  std::vector<std::uint32_t> limbs{1};
  for (int i = 0; i < n; ++i) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  return limbs;
}

bool Bit(const std::vector<std::uint32_t>& limbs, int index) {
  return index >= 0 && (limbs[static_cast<std::size_t>(index / 32)] >> (index % 32) & 1) != 0;
}

// The extended value nearest to 10^n, ties to even, and whether it is 10^n exactly.
struct Nearest {
  Extended value;
  bool exact;
};

Nearest NearestExtended(int n) {
  const std::vector<std::uint32_t> limbs = PowerOfTen(n);
  int top = static_cast<int>(limbs.size()) * 32 - 1;
  while (!Bit(limbs, top)) --top;
  std::uint64_t significand = 0;
  for (int i = 0; i < 64; ++i) significand = significand << 1 | (Bit(limbs, top - i) ? 1 : 0);
  const int roundBit = top - 64;
  bool sticky = false;
  for (int i = 0; i < roundBit; ++i) sticky = sticky || Bit(limbs, i);
  const bool half = Bit(limbs, roundBit);
  int exponent = top;
  if (half && (sticky || (significand & 1) != 0) && ++significand == 0) {
    significand = Extended::kIntegerBit;
    ++exponent;
  }
  return {Extended(static_cast<std::uint16_t>(exponent + Extended::kExponentBias), significand),
          !half && !sticky};
}

TEST(PowersOfTenTest, EveryFactorIsTheNearestExtendedValue) {
  for (int k = 0; k < 32; ++k) {
    SCOPED_TRACE(k);
    const Nearest nearest = NearestExtended(k);
    EXPECT_EQ(x87::kPowerOfTen[k], nearest.value);
    EXPECT_EQ(nearest.exact, k <= 27);
  }
  for (int j = 0; j < 16; ++j) {
    SCOPED_TRACE(32 * j);
    EXPECT_EQ(x87::kPowerOfTenBy32[j], NearestExtended(32 * j).value);
  }
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(512 * i);
    EXPECT_EQ(x87::kPowerOfTenBy512[i], NearestExtended(512 * i).value);
  }
}

// Where the decades of exponent field 0 begin: each start is the first significand at or
// above its power of ten.
TEST(PowersOfTenTest, DecadeStartsInFieldZeroAreExact) {
  int power = x87::kLowestDecadeInFieldZero;
  for (const std::uint64_t start : x87::kDecadeStartsInFieldZero) {
    SCOPED_TRACE(power);
    EXPECT_TRUE(x87::IsBelowPowerOfTen(Extended(0x0000, start - 1), power));
    EXPECT_FALSE(x87::IsBelowPowerOfTen(Extended(0x0000, start), power));
    ++power;
  }
  EXPECT_TRUE(x87::IsBelowPowerOfTen(Extended(0x0000, ~std::uint64_t{0}), power));
}

// Every operand of every class and field, with the significands whose quotients are exact or
// nearly so (which only the exact way can tell) among random ones.
Extended AnyDividend(std::mt19937_64& random, std::uint64_t factorSignificand, int n) {
  const std::uint64_t bits = random();
  std::uint64_t significand = bits | Extended::kIntegerBit;
  switch (n % 8) {
    case 0:
      significand = x87::kPowerOfTen[bits % 28].Significand();
      break;
    case 1:
      significand = factorSignificand + bits % 3 - 1;
      break;
    case 2:
      significand = bits >> (bits % 64);
      break;  // a denormal, unnormal or zero
    default:
      break;
  }
  const auto field = static_cast<std::uint16_t>(n % 5 == 0   ? random() % 80
                                                : n % 5 == 1 ? 0x7FFF - random() % 80
                                                             : random() % 0x8000);
  return Extended(static_cast<std::uint16_t>(field | (random() % 2 == 0 ? 0 : 0x8000)),
                  significand);
}

// The reciprocal division by a power-of-ten factor gives the bits and faults of the unit's
// division and of the exact one, for every factor of the three tables, every operand and the modes
// that change the results (all silent, all reported, the stored one).
TEST(PowersOfTenTest, DivisionByAPowerOfTenIsTheUnitsDivision) {
  struct Table {
    const Extended* factors;
    const x87::PowerOfTenDivisor* divisors;
    std::size_t size;
  };
  const Table tables[] = {
      {x87::kPowerOfTen, x87::kDivisors.data(), x87::kDivisors.size()},
      {x87::kPowerOfTenBy32, x87::kDivisorsBy32.data(), x87::kDivisorsBy32.size()},
      {x87::kPowerOfTenBy512, x87::kDivisorsBy512.data(), x87::kDivisorsBy512.size()},
  };
  std::mt19937_64 random(11);
  for (const FaultFlags masks : {kAllFaults, FaultFlags{0}, FaultFlags{0x32}}) {
    for (const Table& table : tables) {
      for (std::size_t i = 0; i < table.size; ++i) {
        const Extended& factor = table.factors[i];
        EXPECT_EQ(table.divisors[i].factor, factor);
        for (int n = 0; n < 3000; ++n) {
          const Extended x = AnyDividend(random, factor.Significand(), n);
          FaultFlags quickRaised = 0, unitRaised = 0;
          const Extended quick = x87::DivideByPowerOfTen(x, table.divisors[i], masks, quickRaised);
          const Extended unit = x87::Divide(x, factor, masks, unitRaised);
          SCOPED_TRACE(testing::Message()
                       << "factor " << i << " of " << table.size << std::hex << " masks "
                       << int{masks} << " dividend " << x.SignExponent() << ' ' << x.Significand());
          ASSERT_EQ(quickRaised, unitRaised);
          if ((unitRaised & ~masks) == 0) {
            ASSERT_EQ(quick, unit);
          }
          // The unit's division shares the funnel with the kernel; every eighth operand is
          // also judged by the slow exact division, which shares nothing with either.
          if (n % 8 == 0) {
            const slow::Result exact = slow::Divide(x, factor, masks);
            ASSERT_EQ(quickRaised, exact.raised);
            if ((exact.raised & ~masks) == 0) {
              ASSERT_EQ(quick, exact.value);
            }
          }
        }
      }
    }
  }
}

// Quotients a hair below a whole number, the only ones whose estimate from the reciprocal could
// come out one above the quotient's bits: the rest must be d - 1, which takes an odd factor
// significand d. With q + 1 = 1 / d modulo 2^64, the significand a = ((q + 1) d - 1) / 2^64
// gives a * 2^64 / d = q + 1 - 1 / d. Each factor whose a is a significand below d is tried,
// with the neighbours of a, against the unit's division.
TEST(PowersOfTenTest, DivisionJustBelowAWholeQuotientIsTheUnitsDivision) {
  int tried = 0;
  using Table = std::span<const x87::PowerOfTenDivisor>;
  for (const Table table :
       {Table(x87::kDivisors), Table(x87::kDivisorsBy32), Table(x87::kDivisorsBy512)}) {
    for (const x87::PowerOfTenDivisor& divisor : table) {
      const std::uint64_t d = divisor.factor.Significand();
      if (d % 2 == 0) continue;
      std::uint64_t inverse = d;  // Newton's steps double the bits that are right
      for (int step = 0; step < 6; ++step) inverse *= 2 - d * inverse;
      const std::uint64_t a = wide::Multiply(inverse, d).high;
      if (a < Extended::kIntegerBit || a >= d) continue;
      ++tried;
      for (const std::uint64_t significand : {a - 1, a, a + 1}) {
        const Extended x(0x3FFF, significand);
        FaultFlags quickRaised = 0, unitRaised = 0;
        SCOPED_TRACE(testing::Message()
                     << std::hex << "factor " << d << " dividend " << significand);
        EXPECT_EQ(x87::DivideByPowerOfTen(x, divisor, kAllFaults, quickRaised),
                  x87::Divide(x, divisor.factor, kAllFaults, unitRaised));
        EXPECT_EQ(quickRaised, unitRaised);
      }
    }
  }
  EXPECT_GT(tried, 0);
}

// A whole scaling, and the scaling of normal values that judges the range once, is the unit's
// steps one by one: judged by the slow exact instructions with factors of its own, for
// operands of every class and powers over the whole range. Where a step reports a fault the unit
// delivers nothing further, so only the report is compared then.
TEST(PowersOfTenTest, ScalingIsTheUnitsStepsOneByOne) {
  std::mt19937_64 random(12);
  for (const FaultFlags masks : {kAllFaults, FaultFlags{0}, FaultFlags{0x32}}) {
    for (int n = 0; n < 6000; ++n) {
      const Extended x = AnyDividend(random, x87::kPowerOfTen[n % 32].Significand(), n);
      // Powers near zero, where E lands for most values, and over the whole range.
      const int power = n % 2 == 0 ? static_cast<int>(random() % 64) - 32
                                   : static_cast<int>(random() % 10239) - 5119;
      FaultFlags coreRaised = 0;
      const Extended core = x87::ScaleByPowerOfTen(x, power, masks, coreRaised);

      const unsigned k = static_cast<unsigned>(power < 0 ? -power : power);
      std::vector<int> factors{static_cast<int>(k % 32)};
      if (k / 32 % 16 != 0) factors.push_back(static_cast<int>(k / 32 % 16 * 32));
      if (k >= 512) factors.push_back(static_cast<int>(k / 512 * 512));
      slow::Result step{x, 0};
      FaultFlags exactRaised = 0;
      for (const int factor : factors) {
        const Extended f = slow::NearestPowerOfTen(factor);
        step =
            power >= 0 ? slow::Multiply(step.value, f, masks) : slow::Divide(step.value, f, masks);
        exactRaised |= step.raised;
        if ((step.raised & ~masks) != 0) break;
      }
      SCOPED_TRACE(testing::Message() << "power " << power << std::hex << " masks " << int{masks}
                                      << " x " << x.SignExponent() << ' ' << x.Significand());
      if ((exactRaised & ~masks) != 0) {
        ASSERT_NE(coreRaised & ~masks, 0);
      } else {
        ASSERT_EQ(coreRaised, exactRaised);
        ASSERT_EQ(core, step.value);
      }
      // The scaling of a normal value with the range judged at the end claims the steps' bits
      // and faults exactly when its result's field is a normal one; otherwise some step left
      // the normal range. (Where the steps stopped at a reported inexact result there is no
      // end to compare with.)
      constexpr FaultFlags kLeftTheRange = kFaultOverflow | kFaultUnderflow;
      const bool ranToTheEnd = (exactRaised & ~masks) == 0;
      if (!x.IsNormal() || (!ranToTheEnd && (exactRaised & kLeftTheRange) == 0)) continue;
      FaultFlags quickRaised = 0;
      const x87::Rounded quick = x87::ScaleNormalByPowerOfTen(x, power, quickRaised);
      if (quick.field >= 1 && quick.field <= Extended::kMaxFiniteField) {
        ASSERT_TRUE(ranToTheEnd);
        ASSERT_EQ(quickRaised, exactRaised);
        ASSERT_EQ(Extended(static_cast<std::uint16_t>((x.IsNegative() ? Extended::kSignBit : 0) |
                                                      quick.field),
                           quick.significand),
                  step.value);
      } else {
        ASSERT_TRUE((exactRaised & kLeftTheRange) != 0 || !step.value.IsNormal());
      }
    }
  }
}

// A scaling applies its first factor even when that is 10^0, and a step on a denormal is a
// tiny result: x * 10^4960 starts with a multiplication by 1, which underflows.
TEST(PowersOfTenTest, ScalingAppliesTheFirstFactorEvenWhenItIsOne) {
  const Extended denormal(0x0000, 0x0000000002000000u);
  std::vector<Extended> factors;
  x87::ForEachFactorOfTen(4960,
                          [&](const x87::PowerOfTenDivisor& d) { factors.push_back(d.factor); });
  EXPECT_EQ(factors, (std::vector<Extended>{x87::kPowerOfTen[0], x87::kPowerOfTenBy32[11],
                                            x87::kPowerOfTenBy512[9]}));
  FaultFlags raised = 0;
  x87::ScaleByPowerOfTen(denormal, 4960, kAllFaults & ~kFaultUnderflow, raised);
  EXPECT_NE(raised & kFaultUnderflow, 0);
  // A factor 10^0 past the first is left out; a normal value passes 10^0 untouched.
  factors.clear();
  x87::ForEachFactorOfTen(512,
                          [&](const x87::PowerOfTenDivisor& d) { factors.push_back(d.factor); });
  EXPECT_EQ(factors, (std::vector<Extended>{x87::kPowerOfTen[0], x87::kPowerOfTenBy512[1]}));
  raised = 0;
  EXPECT_EQ(x87::ScaleByPowerOfTen(Extended(0x3FFF, 1ull << 63), 0, 0, raised),
            Extended(0x3FFF, 1ull << 63));
  EXPECT_EQ(raised, 0);
}

struct BelowCase {
  const char* what;
  Extended value;
  int power;
  bool below;
};

Extended FromDouble(double value) {
  FaultFlags ignored = 0;
  return x87::FromDoubleBits(calc::x87::BitCast<std::uint64_t>(value), ignored);
}

TEST(PowersOfTenTest, ComparisonWithAPowerOfTenIsExact) {
  const BelowCase cases[] = {
      // The double nearest 0.1 lies above 1/10, the one before it below.
      {"0.1", FromDouble(0.1), -1, false},
      {"before 0.1", FromDouble(0.09999999999999999), -1, true},
      {"0.001", FromDouble(0.001), -3, false},
      {"before 0.001", FromDouble(0.0009999999999999998), -3, true},
      // The extended values next to 10^-205.
      {"below 1E-205", Extended(0x3D56, 0x806BD9714632DFF6u), -205, true},
      {"above 1E-205", Extended(0x3D56, 0x806BD9714632DFF7u), -205, false},
      // The smallest denormal, 3.6E-4951, and the powers around it.
      {"smallest against 1E-4951", Extended(0x0000, 1), -4951, false},
      {"smallest against 1E-4950", Extended(0x0000, 1), -4950, true},
      {"pseudo-denormal", Extended(0x0000, Extended::kIntegerBit), -4931, true},
  };
  for (const BelowCase& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(x87::IsBelowPowerOfTen(row.value, row.power), row.below);
  }
}

}  // namespace
}  // namespace calc
