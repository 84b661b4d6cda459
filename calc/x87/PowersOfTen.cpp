// The exact comparison of a value with a power of ten.
#include "calc/x87/PowersOfTen.h"

#include <bit>

namespace calc::x87 {

// With x = s * 2^(f - 16446), f the exponent field (1 for field 0), and M = -power, the
// question is s * 5^M < 2^(16446 - f - M); s * 5^M is no power of two, so it holds exactly
// when s * 5^M has at most 16446 - f - M bits.
bool IsBelowPowerOfTen(Extended x, int power) {
  constexpr int kMaxPowerOfFive = 4960;  // above the smallest value's 4951
  constexpr int kLimbs = (kMaxPowerOfFive * 2322 / 1000 + 64) / 32 + 2;
  const int fivePower = -power;
  if (fivePower > kMaxPowerOfFive) return true;  // no value of the format is so small
  const int field = x.ExponentField() == 0 ? 1 : x.ExponentField();
  constexpr int kUnitExponent =
      Extended::kExponentBias + 63;  // 16446: s counts units of 2^(f - 16446)
  const int bitLimit = kUnitExponent - field - fivePower;

  std::uint32_t limbs[kLimbs] = {static_cast<std::uint32_t>(x.Significand()),
                                 static_cast<std::uint32_t>(x.Significand() >> 32)};
  int used = 2;
  const auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      const std::uint64_t product = std::uint64_t{limbs[i]} * factor + carry;
      limbs[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs[used++] = static_cast<std::uint32_t>(carry);
  };
  constexpr std::uint32_t kFiveTo13 = 1220703125;
  int remaining = fivePower;
  for (; remaining >= 13; remaining -= 13) multiply(kFiveTo13);
  std::uint32_t lastFactor = 1;
  for (; remaining > 0; --remaining) lastFactor *= 5;
  multiply(lastFactor);

  while (used > 1 && limbs[used - 1] == 0) --used;
  const int bitLength = 32 * (used - 1) + static_cast<int>(std::bit_width(limbs[used - 1]));
  return bitLength <= bitLimit;
}

}  // namespace calc::x87
