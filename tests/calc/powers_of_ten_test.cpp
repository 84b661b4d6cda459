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
