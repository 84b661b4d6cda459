// Scaling by powers of ten, and the one special kernel of the arithmetic: division by a
// power-of-ten factor through its reciprocal. Number texts divide by up to three factors per
// number and the schedule divides by 100 once a period; a 128-by-64-bit division is a long
// chain of dependent steps where the reciprocal takes two multiplications that do not wait
// for each other. The kernel gives the bits and faults of x87::Divide for every operand: a
// normal dividend's quotient comes from the reciprocal, checked by one multiplication back
// where it lies close to a whole number or a half; every other dividend goes to the plain
// division.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "calc/x87/Extended.h"
#include "calc/x87/PowersOfTen.h"
#include "calc/x87/UInt128.h"

namespace calc::x87 {

// A factor with ceil(2^191 / d) of its significand d in 128 bits, high and low half (for
// d = 2^63, whose reciprocal would need 129 bits, 2^128 - 1, off by less than one as well).
struct PowerOfTenDivisor {
  Extended factor;
  std::uint64_t inverseHigh;
  std::uint64_t inverseLow;
};

constexpr PowerOfTenDivisor MakeDivisor(const Extended& factor) {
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
  return {factor, inverseHigh, inverseLow};
}

template <std::size_t N>
constexpr std::array<PowerOfTenDivisor, N> MakeDivisors(const Extended (&factors)[N]) {
  std::array<PowerOfTenDivisor, N> divisors{};
  for (std::size_t i = 0; i < N; ++i) divisors[i] = MakeDivisor(factors[i]);
  return divisors;
}

inline constexpr auto kDivisors = MakeDivisors(kPowerOfTen);
inline constexpr auto kDivisorsBy32 = MakeDivisors(kPowerOfTenBy32);
inline constexpr auto kDivisorsBy512 = MakeDivisors(kPowerOfTenBy512);

// The exact quotient of a significand a by d, the dividend a * 2^(64 - s) with s = 1 when
// a >= d, from an estimate q of its 64 bits that may be one off either way: the dividend less
// q * d says which, and gives the remainder that tells what lies below the bits.
constexpr ExactSignificand CorrectQuotient(int field, std::uint64_t a, bool shifted,
                                           std::uint64_t q, std::uint64_t d) {
  const std::uint64_t dividendHigh = shifted ? a >> 1 : a;
  const std::uint64_t dividendLow = shifted ? a << 63 : 0;
  const wide::UInt128 product = wide::Multiply(q, d);
  std::uint64_t remainder = dividendLow - product.low;
  const std::uint64_t high = dividendHigh - product.high - (dividendLow < product.low ? 1 : 0);
  if (high >> 63 != 0) {  // q one too large
    --q;
    remainder += d;
  } else if (high != 0 || remainder >= d) {  // q one too small
    ++q;
    remainder -= d;
  }
  return {field, q, RestOfQuotient(remainder, d)};
}

// FDIV of x by d's factor. The estimate x * ceil(2^191 / d) / 2^191 lies within 2^-127 of the
// quotient: with T = x / d * 2^127 and X the estimate's bits from 2^64 up (x * m / 2^64
// rounded down), T lies between X - 1 and X + 2. The quotient's 64 bits are then those of X
// (of 2X when x < d) and the fraction F below them is F - 1 to F + 2 (F - 2 to F + 4), so when
// F lies more than 16 away from 0, from one half and from one, the rounding is known from F
// alone and the quotient is inexact. Only the rest takes the exact way: about one operand in
// 2^58 among arbitrary ones, but every exact quotient, and a schedule's products by a factor
// with a 5 in it meet exact quotients by 100 often. (A tie cannot arise: d has an odd factor
// or is 2^63.)
template <bool kBranchFree = false>
constexpr ExactSignificand DivideSignificandByPowerOfTen(int field, std::uint64_t significand,
                                                         const PowerOfTenDivisor& d) {
  const wide::UInt128 byLow = wide::Multiply(significand, d.inverseLow);
  const wide::UInt128 byHigh = wide::Multiply(significand, d.inverseHigh);
  const std::uint64_t middle = byHigh.low + byLow.high;
  const std::uint64_t top = byHigh.high + (middle < byLow.high ? 1 : 0);
  const bool shifted = significand >= d.factor.Significand();
  const int shift = shifted ? 0 : 1;
  const wide::UInt128 quotient = ShiftLeftIf<kBranchFree>(shift != 0, top, middle);
  const int quotientField = field - d.factor.ExponentField() + Extended::kExponentBias - shift;
  constexpr std::uint64_t kMargin = 16;
  if (((quotient.low + kMargin) & (kHalf - 1)) < 2 * kMargin) [[unlikely]]
    return CorrectQuotient(quotientField, significand, shifted, quotient.high,
                           d.factor.Significand());
  return {quotientField, quotient.high, quotient.low};
}

inline Extended DivideByPowerOfTen(Extended x, const PowerOfTenDivisor& d, FaultFlags masks,
                                   FaultFlags& raised) {
  if (!x.IsNormal()) [[unlikely]]
    return detail::DivideOtherClasses(x, d.factor, masks, raised);
  const ExactSignificand exact =
      DivideSignificandByPowerOfTen(x.ExponentField(), x.Significand(), d);
  return Round<IntoExtended>(x.IsNegative(), exact.field, exact.significand, exact.rest, masks,
                             raised);
}

// The factors of 10^k for k below 5120, in the order in which a scaling applies them:
// kPowerOfTen[k mod 32], kPowerOfTenBy32[(k div 32) mod 16] and kPowerOfTenBy512[k div 512].
// The first is applied even when it is 10^0 (on a denormal that step is a tiny result); the
// others are left out then.
template <class Step>
[[gnu::always_inline]] inline void ForEachFactorOfTen(unsigned k, Step&& step) {
  step(kDivisors[k % 32]);
  if (k / 32 % 16 != 0) step(kDivisorsBy32[k / 32 % 16]);
  if (k >= 512) [[unlikely]]
    step(kDivisorsBy512[k / 512]);
}

// The two directions of a scaling by 10^power: a multiplication by each factor of 10^|power|
// for a power of 0 or more, a division by each for a negative one. Each gives a step as the
// unit's instruction and as the exact result of two significands before rounding, normalised
// without a branch (see ShiftLeftIf).
struct ScaleUp {
  static Extended Step(Extended x, const PowerOfTenDivisor& factor, FaultFlags masks,
                       FaultFlags& raised) {
    return Multiply(x, factor.factor, masks, raised);
  }
  static ExactSignificand Exact(int field, std::uint64_t significand,
                                const PowerOfTenDivisor& factor) {
    return MultiplySignificands<true>(field, significand, factor.factor.ExponentField(),
                                      factor.factor.Significand());
  }
};
struct ScaleDown {
  static Extended Step(Extended x, const PowerOfTenDivisor& factor, FaultFlags masks,
                       FaultFlags& raised) {
    return DivideByPowerOfTen(x, factor, masks, raised);
  }
  static ExactSignificand Exact(int field, std::uint64_t significand,
                                const PowerOfTenDivisor& factor) {
    return DivideSignificandByPowerOfTen<true>(field, significand, factor);
  }
};

// Calls step(direction, factor) for each step of a scaling by 10^power, |power| below 5120,
// in order; `direction` is ScaleUp or ScaleDown, so that each direction's steps are a loop of
// their own.
template <class Step>
[[gnu::always_inline]] inline void ForEachScalingStep(int power, Step&& step) {
  if (power >= 0) {
    ForEachFactorOfTen(static_cast<unsigned>(power),
                       [&](const PowerOfTenDivisor& factor) { step(ScaleUp{}, factor); });
  } else {
    ForEachFactorOfTen(static_cast<unsigned>(-power),
                       [&](const PowerOfTenDivisor& factor) { step(ScaleDown{}, factor); });
  }
}

// x times 10^power as the unit's instructions, one by one. The faults of every step are ORed
// into `raised` and recorded nowhere, so that a caller can drop the scaling without a trace;
// after a step whose fault is reported the value means nothing.
inline Extended ScaleByPowerOfTen(Extended x, int power, FaultFlags masks, FaultFlags& raised) {
  ForEachScalingStep(power, [&](auto direction, const PowerOfTenDivisor& factor) {
    x = decltype(direction)::Step(x, factor, masks, raised);
  });
  return x;
}

// The same scaling of a normal x for a number text, whose steps do not each end in the whole
// funnel: each is rounded by the funnel's core with the exponent unbounded, and the range is
// left to the caller to judge once, on the result. The steps all go one way, from x to the
// result, so when the result's field is a normal one every step's was, and the result and its
// only fault, an inexact one, are those of the instructions. A number text scales every value it
// writes, and a range check at every step of it costs time that the number text benchmarks show.
[[gnu::always_inline]] inline Rounded ScaleNormalByPowerOfTen(Extended x, int power,
                                                              FaultFlags& raised) {
  Rounded value{x.ExponentField(), x.Significand()};
  ForEachScalingStep(power, [&](auto direction, const PowerOfTenDivisor& factor) {
    const ExactSignificand exact =
        decltype(direction)::Exact(value.field, value.significand, factor);
    value = RoundSignificand<IntoExtended>(exact.field, exact.significand, exact.rest, raised);
  });
  return value;
}

// The schedule's division of a product by 100.
inline Extended DivideByHundred(Extended x, FaultFlags masks, FaultFlags& raised) {
  return DivideByPowerOfTen(x, kDivisors[2], masks, raised);
}

}  // namespace calc::x87
