// Scaling by powers of ten in integer arithmetic, step for step as the arithmetic unit rounds,
// and the exact comparison of a value with a power of ten.
#include "calc/PowersOfTen.h"

#include <array>
#include <bit>
#include <cstddef>

#include "calc/UInt128.h"

namespace calc {

namespace {

constexpr int kBias = Extended::kExponentBias;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

// A factor's significand d with its reciprocal floor((2^128 - 1) / d) - 2^64, so that a
// division by d takes two multiplications instead of a 128-bit division.
struct Divisor {
  std::uint64_t significand;
  std::uint64_t reciprocal;
  int biased;
};

constexpr Divisor MakeDivisor(const Extended& factor) {
  const std::uint64_t d = factor.Significand();
  return {d, wide::Divide(~d, ~std::uint64_t{0}, d).quotient, factor.ExponentField()};
}

template <std::size_t N>
constexpr std::array<Divisor, N> MakeDivisors(const Extended (&factors)[N]) {
  std::array<Divisor, N> divisors{};
  for (std::size_t i = 0; i < N; ++i) divisors[i] = MakeDivisor(factors[i]);
  return divisors;
}

constexpr auto kDivisors = MakeDivisors(kPowerOfTen);
constexpr auto kDivisorsBy32 = MakeDivisors(kPowerOfTenBy32);
constexpr auto kDivisorsBy512 = MakeDivisors(kPowerOfTenBy512);

// high:low / d for high < d, by the reciprocal (division by an invariant integer after
// Moeller and Granlund): the estimate is off by at most one and corrected.
struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

[[gnu::always_inline]] inline QuotientRemainder DivideByReciprocal(std::uint64_t high,
                                                                   std::uint64_t low,
                                                                   const Divisor& d) {
  const wide::UInt128 product = wide::Multiply(d.reciprocal, high);
  const std::uint64_t estimateLow = product.low + low;
  std::uint64_t quotient = product.high + high + (estimateLow < low ? 1 : 0) + 1;
  std::uint64_t remainder = low - quotient * d.significand;
  // The first correction is needed for about half of all operands: done without a branch.
  const std::uint64_t overshot = 0 - static_cast<std::uint64_t>(remainder > estimateLow);
  quotient += overshot;
  remainder += d.significand & overshot;
  if (remainder >= d.significand) [[unlikely]] {
    ++quotient;
    remainder -= d.significand;
  }
  return {quotient, remainder};
}

// A normal value in the making: significand * 2^(biased - kBias - 63), top bit set, with
// the bits that its steps have rounded away ORed together.
struct Value {
  int biased;
  std::uint64_t significand;
  std::uint64_t lost;
};

// Rounds significand + rest / 2^64 to nearest, ties to even; a carry out of the top bit
// moves the exponent up. Free of branches on the digits, which follow no pattern.
[[gnu::always_inline]] inline Value Round(int biased, std::uint64_t significand, std::uint64_t rest,
                                          std::uint64_t lost) {
  const bool up = rest > kHalf || (rest == kHalf && (significand & 1) != 0);
  significand += up ? 1 : 0;
  if (significand == 0) [[unlikely]] {
    significand = kHalf;
    ++biased;
  }
  return {biased, significand, lost | rest};
}

[[gnu::always_inline]] inline Value Multiply(Value a, const Extended& factor) {
  const wide::UInt128 product = wide::Multiply(a.significand, factor.Significand());
  const int biased = a.biased + factor.ExponentField() - kBias;
  if ((product.high & kHalf) != 0) return Round(biased + 1, product.high, product.low, a.lost);
  return Round(biased, (product.high << 1) | (product.low >> 63), product.low << 1, a.lost);
}

[[gnu::always_inline]] inline Value Divide(Value a, const Divisor& d) {
  // The quotient of the significands to 64 bits; the remainder against the divisor's other
  // part says whether the rest lies below, at or above the half step.
  const bool shifted = a.significand >= d.significand;
  const std::uint64_t high = shifted ? a.significand >> 1 : a.significand;
  const std::uint64_t low = shifted ? a.significand << 63 : 0;
  const QuotientRemainder division = DivideByReciprocal(high, low, d);
  const std::uint64_t r = division.remainder, complement = d.significand - r;
  const std::uint64_t rest = r == 0 ? 0 : r > complement ? kHalf | 1 : r == complement ? kHalf : 1;
  return Round(a.biased - d.biased + kBias - (shifted ? 0 : 1), division.quotient, rest, a.lost);
}

constexpr bool IsNormalExponent(int biased) {
  return biased >= 1 && biased < Extended::kMaxExponentField;
}

}  // namespace

bool ScaleByPowerOfTen(Extended x, int power, Extended& scaled, bool& inexact) {
  if (!IsNormalExponent(x.ExponentField()) || (x.Significand() & kHalf) == 0) return false;
  Value value{x.ExponentField(), x.Significand(), 0};
  // A factor 10^0 changes nothing and is left out.
  if (power > 0) {
    const auto k = static_cast<unsigned>(power);
    if (k % 32 != 0) value = Multiply(value, kPowerOfTen[k % 32]);
    if (k / 32 % 16 != 0) value = Multiply(value, kPowerOfTenBy32[k / 32 % 16]);
    if (k >= 512) value = Multiply(value, kPowerOfTenBy512[k / 512]);
  } else {
    const auto k = static_cast<unsigned>(-power);
    if (k % 32 != 0) value = Divide(value, kDivisors[k % 32]);
    if (k / 32 % 16 != 0) value = Divide(value, kDivisorsBy32[k / 32 % 16]);
    if (k >= 512) value = Divide(value, kDivisorsBy512[k / 512]);
  }
  // The steps all go one way, from x to the result, so when both ends are normal every
  // step is.
  if (!IsNormalExponent(value.biased)) return false;
  scaled = Extended(static_cast<std::uint16_t>(value.biased | (x.SignExponent() & 0x8000)),
                    value.significand);
  inexact = inexact || value.lost != 0;
  return true;
}

// With x = s * 2^(f - 16446), f the exponent field (1 for field 0), and M = -power, the
// question is s * 5^M < 2^(16446 - f - M); s * 5^M is no power of two, so it holds exactly
// when s * 5^M has at most 16446 - f - M bits.
bool IsBelowPowerOfTen(Extended x, int power) {
  constexpr int kMaxPowerOfFive = 4960;  // above the smallest value's 4951
  constexpr int kLimbs = (kMaxPowerOfFive * 2322 / 1000 + 64) / 32 + 2;
  const int fivePower = -power;
  if (fivePower > kMaxPowerOfFive) return true;  // no value of the format is so small
  const int field = x.ExponentField() == 0 ? 1 : x.ExponentField();
  const int bitLimit = 16446 - field - fivePower;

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

}  // namespace calc
