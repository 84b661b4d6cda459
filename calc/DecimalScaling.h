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

// A factor's significand d with its reciprocal floor((2^128 - 1) / d) - 2^64.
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
inline Value Divide(Value a, const Divisor& d) {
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
