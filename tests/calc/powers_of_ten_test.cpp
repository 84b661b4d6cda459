#include "calc/DecimalScaling.h"
#include "calc/PowersOfTen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "calc/ArithmeticMode.h"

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
    EXPECT_EQ(kPowerOfTen[k], nearest.value);
    EXPECT_EQ(nearest.exact, k <= 27);
  }
  for (int j = 0; j < 16; ++j) {
    SCOPED_TRACE(32 * j);
    EXPECT_EQ(kPowerOfTenBy32[j], NearestExtended(32 * j).value);
  }
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(512 * i);
    EXPECT_EQ(kPowerOfTenBy512[i], NearestExtended(512 * i).value);
  }
}

// The integer scaling must give the bits and the inexact flag that the unit's own
// multiplications and divisions give, step by step.
TEST(PowersOfTenTest, ScalingRoundsEveryStepAsTheUnitDoes) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 20000; ++i) {
    const int power =
        static_cast<int>(random() % 700) - 350 + (i % 7 == 0 ? 4500 : 0) * (i % 2 == 0 ? 1 : -1);
    // Exponents that keep every step normal: near 10^-power.
    const int binary = static_cast<int>(-power * 3.3219280948873623) + 56;
    const Extended x(static_cast<std::uint16_t>(binary + Extended::kExponentBias),
                     random() | Extended::kIntegerBit);
    const unsigned k = static_cast<unsigned>(power < 0 ? -power : power);
    FaultFlags raised = 0;
    Extended expected = x;
    for (const Extended& factor :
         {kPowerOfTen[k % 32], kPowerOfTenBy32[k / 32 % 16], kPowerOfTenBy512[k / 512]}) {
      expected = power > 0 ? x87::Multiply(expected, factor, kAllFaults, raised)
                           : x87::Divide(expected, factor, kAllFaults, raised);
    }
    Extended scaled;
    bool inexact = false;
    SCOPED_TRACE(testing::Message()
                 << power << ' ' << std::hex << x.SignExponent() << ' ' << x.Significand());
    ASSERT_TRUE(ScaleByPowerOfTen(x, power, scaled, inexact));
    EXPECT_EQ(scaled, expected);
    EXPECT_EQ(inexact, (raised & kFaultInexact) != 0);
  }
}

// The quick division by a factor's reciprocal must give what the exact division gives, bits
// and inexact flag, for every factor of the three tables: random significands, and the
// significands whose quotients are exact or nearly so, which only the exact way can tell.
TEST(PowersOfTenTest, QuickDivisionAgreesWithTheExactOne) {
  struct Table {
    const Extended* factors;
    const scaling::Divisor* divisors;
    std::size_t size;
  };
  const Table tables[] = {
      {kPowerOfTen, scaling::kDivisors.data(), scaling::kDivisors.size()},
      {kPowerOfTenBy32, scaling::kDivisorsBy32.data(), scaling::kDivisorsBy32.size()},
      {kPowerOfTenBy512, scaling::kDivisorsBy512.data(), scaling::kDivisorsBy512.size()},
  };
  std::mt19937_64 random(11);
  for (const Table& table : tables) {
    for (std::size_t i = 0; i < table.size; ++i) {
      const Extended& factor = table.factors[i];
      const std::uint64_t d = factor.Significand();
      std::vector<std::uint64_t> significands = {d, d + 1, (d - 1) | Extended::kIntegerBit,
                                                 ~std::uint64_t{0}, Extended::kIntegerBit};
      // Exact powers of ten over exact ones are exact quotients.
      for (int j = 0; j <= 27; ++j) significands.push_back(kPowerOfTen[j].Significand());
      for (int n = 0; n < 4000; ++n) significands.push_back(random() | Extended::kIntegerBit);
      for (const std::uint64_t significand : significands) {
        const scaling::Value a{Extended::kExponentBias + 100, significand, 0};
        const scaling::Value quick = scaling::Divide(a, table.divisors[i]);
        const scaling::Value exact = scaling::DivideExactly(a, table.divisors[i]);
        FaultFlags raised = 0;
        const Extended unit =
            x87::Divide(Extended(static_cast<std::uint16_t>(a.biased), significand), factor,
                        kAllFaults, raised);
        SCOPED_TRACE(testing::Message() << "factor " << i << " of " << table.size << std::hex
                                        << " significand " << significand);
        ASSERT_EQ(quick.biased, exact.biased);
        ASSERT_EQ(quick.significand, exact.significand);
        ASSERT_EQ(quick.lost != 0, exact.lost != 0);
        ASSERT_EQ(Extended(static_cast<std::uint16_t>(quick.biased), quick.significand), unit);
        ASSERT_EQ(quick.lost != 0, (raised & kFaultInexact) != 0);
      }
    }
  }
}

// The schedule's quotient by 100 is this scaling by 10^-2 wherever it succeeds, over the
// whole exponent range, the edges of the normal range included.
TEST(PowersOfTenTest, ScalingByAHundredthIsTheUnitsDivisionByAHundred) {
  std::mt19937_64 random(13);
  for (int n = 0; n < 200000; ++n) {
    const std::uint16_t field =
        n % 4 == 0 ? static_cast<std::uint16_t>(random() % 12)
                   : static_cast<std::uint16_t>(1 + random() % (Extended::kMaxExponentField - 1));
    const std::uint64_t bits = random();
    const std::uint64_t significand = n % 3 == 0   ? kPowerOfTen[bits % 28].Significand()
                                      : n % 7 == 1 ? bits >> 1  // a denormal or unnormal
                                                   : bits | Extended::kIntegerBit;
    const Extended x(static_cast<std::uint16_t>(field | (random() % 2 == 0 ? 0 : 0x8000)),
                     significand);
    Extended scaled;
    bool inexact = false;
    const bool normal = (significand & Extended::kIntegerBit) != 0;
    if (!ScaleByPowerOfTen(x, -2, scaled, inexact)) {
      // Only a quotient below the normal range is refused among normal values.
      ASSERT_FALSE(normal && field >= 8) << std::hex << x.SignExponent() << ' ' << significand;
      continue;
    }
    FaultFlags raised = 0;
    SCOPED_TRACE(testing::Message() << std::hex << x.SignExponent() << ' ' << x.Significand());
    ASSERT_EQ(scaled, x87::Divide(x, kPowerOfTen[2], kAllFaults, raised));
    ASSERT_EQ(inexact, (raised & kFaultInexact) != 0);
    ASSERT_EQ(raised & ~kFaultInexact, 0);
  }
}

TEST(PowersOfTenTest, ScalingRefusesWhatItCannotKeepNormal) {
  Extended scaled;
  bool inexact = false;
  EXPECT_FALSE(ScaleByPowerOfTen(Extended(0x0000, 1), 40, scaled, inexact));  // denormal
  EXPECT_FALSE(ScaleByPowerOfTen(Extended(0x3FFF, 1), 4, scaled, inexact));   // unnormal
  EXPECT_FALSE(ScaleByPowerOfTen(Extended(0x7FFE, ~0u), 4000, scaled, inexact));
  EXPECT_FALSE(ScaleByPowerOfTen(Extended(0x0001, Extended::kIntegerBit), -4000, scaled, inexact));
}

struct BelowCase {
  const char* what;
  Extended value;
  int power;
  bool below;
};

Extended FromDouble(double value) {
  FaultFlags ignored = 0;
  return x87::FromDouble(value, ignored);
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
    EXPECT_EQ(IsBelowPowerOfTen(row.value, row.power), row.below);
  }
}

}  // namespace
}  // namespace calc
