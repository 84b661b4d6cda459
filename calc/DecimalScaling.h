// Scaling an extended value by a power of ten in integer arithmetic, step for step as the
// arithmetic unit rounds, inline because writing a number text does little else. Divisions
// by the factors go by their reciprocals, two multiplications instead of a division.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "calc/Extended.h"
#include "calc/PowersOfTen.h"
#include "calc/UInt128.h"

namespace calc {

namespace scaling {

inline constexpr int kBias = Extended::kExponentBias;
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

// A factor's significand d with two reciprocals: floor((2^128 - 1) / d) - 2^64 for the exact
// division, and ceil(2^191 / d) in 128 bits, high and low half, for the quick estimate (for
// d = 2^63, whose reciprocal would need 129 bits, 2^128 - 1, off by less than one as well).
struct Divisor {
  std::uint64_t significand;
  std::uint64_t reciprocal;
  std::uint64_t inverseHigh;
  std::uint64_t inverseLow;
  int biased;
};

constexpr Divisor MakeDivisor(const Extended& factor) {
  const std::uint64_t d = factor.Significand();
  std::uint64_t inverseHigh = ~std::uint64_t{0}, inverseLow = ~std::uint64_t{0};
  if (d != kHalf) {
    // 2^191 = 2^63 : 0 : 0 in limbs of 64 bits, divided limb by limb and rounded up.
    const wide::QuotientRemainder high = wide::Divide(kHalf, 0, d);
    const wide::QuotientRemainder low = wide::Divide(high.remainder, 0, d);
    inverseHigh = high.quotient;
    inverseLow = low.quotient;
    if (low.remainder != 0 && ++inverseLow == 0) ++inverseHigh;
  }
  return {d, wide::Divide(~d, ~std::uint64_t{0}, d).quotient, inverseHigh, inverseLow,
          factor.ExponentField()};
}

template <std::size_t N>
constexpr std::array<Divisor, N> MakeDivisors(const Extended (&factors)[N]) {
  std::array<Divisor, N> divisors{};
  for (std::size_t i = 0; i < N; ++i) divisors[i] = MakeDivisor(factors[i]);
  return divisors;
}

inline constexpr auto kDivisors = MakeDivisors(kPowerOfTen);
inline constexpr auto kDivisorsBy32 = MakeDivisors(kPowerOfTenBy32);
inline constexpr auto kDivisorsBy512 = MakeDivisors(kPowerOfTenBy512);

// A normal value in the making: significand * 2^(biased - kBias - 63), top bit set, with
// the bits that its steps have rounded away ORed together.
struct Value {
  int biased;
  std::uint64_t significand;
  std::uint64_t lost;
};

// Adds one to the significand when `up`; a carry out of the top bit moves the exponent up.
inline Value RoundUpIf(bool up, int biased, std::uint64_t significand, std::uint64_t lost) {
  significand += up ? 1 : 0;
  if (significand == 0) [[unlikely]] {
    significand = kHalf;
    ++biased;
  }
  return {biased, significand, lost};
}

// The digits follow no pattern, so neither step branches on them.
inline Value Multiply(Value a, const Extended& factor) {
  const wide::UInt128 product = wide::Multiply(a.significand, factor.Significand());
  // The product of two significands from 1 to 2 lies from 1 to 4; its top bit says which.
  const int shift = 1 - static_cast<int>(product.high >> 63);
  const std::uint64_t significand = (product.high << shift) | ((product.low >> 63) & shift);
  const std::uint64_t rest = product.low << shift;
  // Up when the rest exceeds the half step, or equals it and the significand is odd.
  const bool up = rest > kHalf - (significand & 1);
  return RoundUpIf(up, a.biased + factor.ExponentField() - kBias + 1 - shift, significand,
                   a.lost | rest);
}

// high:low / d for high < d by the reciprocal (division by an invariant integer after
// Moeller and Granlund): the estimate is off by at most one and corrected. Then rounded:
// the remainder r against d - r says whether the rest lies below, at or above the half step.
inline Value DivideExactly(Value a, const Divisor& d) {
  const std::uint64_t shifted = a.significand >= d.significand ? 1 : 0;
  const std::uint64_t high = a.significand >> shifted;
  const std::uint64_t low = (a.significand << 63) & (0 - shifted);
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
  // The complement d - r is at least 1; a tie (r equal to it) goes up from an odd quotient.
  const bool up = remainder > d.significand - remainder - (quotient & 1);
  return RoundUpIf(up, a.biased - d.biased + kBias - 1 + static_cast<int>(shifted), quotient,
                   a.lost | remainder);
}

// a / d rounded as the unit rounds it, by the estimate a * ceil(2^191 / d) / 2^191, which
// lies within 2^-127 of the quotient, from two multiplications that do not wait for each
// other: a chain of a few steps where the exact division has a dozen. With T = a / d * 2^127
// and X the estimate's bits from 2^64 up (a * m / 2^64 rounded down), T lies between X - 1
// and X + 2. The quotient's 64 bits are then those of X (of 2X when a < d) and the fraction
// F below them is F - 1 to F + 2 (F - 2 to F + 4), so when F lies more than 16 away from 0,
// from one half and from one, the rounding is known from F alone and the quotient is
// inexact. Only the rest goes the exact way: about one operand in 2^58 among arbitrary ones,
// but every exact quotient. (A tie cannot arise: d has an odd factor or is 2^63.)
inline Value Divide(Value a, const Divisor& d) {
  const wide::UInt128 byLow = wide::Multiply(a.significand, d.inverseLow);
  const wide::UInt128 byHigh = wide::Multiply(a.significand, d.inverseHigh);
  const std::uint64_t middle = byHigh.low + byLow.high;
  const std::uint64_t top = byHigh.high + (middle < byLow.high ? 1 : 0);
  const bool shifted = a.significand >= d.significand;
  const std::uint64_t quotient = shifted ? top : top << 1 | middle >> 63;
  const std::uint64_t fraction = shifted ? middle : middle << 1;
  constexpr std::uint64_t kMargin = 16;
  if (((fraction + kMargin) & (kHalf - 1)) < 2 * kMargin) [[unlikely]]
    return DivideExactly(a, d);
  return RoundUpIf(fraction > kHalf, a.biased - d.biased + kBias - 1 + (shifted ? 1 : 0), quotient,
                   a.lost | fraction);
}

constexpr bool IsNormalExponent(int biased) {
  return biased >= 1 && biased < Extended::kMaxExponentField;
}

}  // namespace scaling

// x times 10^power, |power| below 5120, by the factors kPowerOfTen[k mod 32],
// kPowerOfTenBy32[(k div 32) mod 16] and kPowerOfTenBy512[k div 512] of k = |power| in that
// order (a multiplication by each for a positive power, a division for a negative one),
// every step rounded to 64 bits, to nearest, ties to even, exactly as the arithmetic unit
// rounds it. For a normal x whose steps all stay in the normal range; false when one does
// not, and then nothing is written. `inexact` is set when any step rounded. No fault is
// recorded anywhere.
inline bool ScaleByPowerOfTen(Extended x, int power, Extended& scaled, bool& inexact) {
  using namespace scaling;
  if (!IsNormalExponent(x.ExponentField()) || (x.Significand() & kHalf) == 0) return false;
  Value value{x.ExponentField(), x.Significand(), 0};
  // A factor 10^0 changes nothing and is left out.
  if (power > 0) {
    const auto k = static_cast<unsigned>(power);
    if (k % 32 != 0) value = Multiply(value, kPowerOfTen[k % 32]);
    if (k / 32 % 16 != 0) value = Multiply(value, kPowerOfTenBy32[k / 32 % 16]);
    if (k >= 512) [[unlikely]]
      value = Multiply(value, kPowerOfTenBy512[k / 512]);
  } else {
    const auto k = static_cast<unsigned>(-power);
    if (k % 32 != 0) value = Divide(value, kDivisors[k % 32]);
    if (k / 32 % 16 != 0) value = Divide(value, kDivisorsBy32[k / 32 % 16]);
    if (k >= 512) [[unlikely]]
      value = Divide(value, kDivisorsBy512[k / 512]);
  }
  // The steps all go one way, from x to the result, so when both ends are normal every
  // step is.
  if (!IsNormalExponent(value.biased)) return false;
  scaled = Extended(static_cast<std::uint16_t>(value.biased | (x.SignExponent() & 0x8000)),
                    value.significand);
  inexact = inexact || value.lost != 0;
  return true;
}

}  // namespace calc
