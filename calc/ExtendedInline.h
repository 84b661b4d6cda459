// The common case of the x87 instructions as inline functions: normal operands whose result
// stays inside the normal range, the case of nearly every step of a calculation. Anything
// else (zeros, denormals, infinities, NaNs, unsupported encodings, results that overflow or
// underflow) goes to the complete forms in namespace x87::general, which handle every
// operand; x87::Multiply and the others of Extended.h are the functions below.
#pragma once

#include <bit>
#include <cstdint>

#include "calc/Extended.h"
#include "calc/UInt128.h"

namespace calc::x87 {

// Every operand, out of line, from the instruction's first step: the general machinery.
namespace general {
Extended FromDouble(double value, FaultFlags& raised);
double ToDouble(Extended value, FaultFlags masks, FaultFlags& raised);
Extended Multiply(Extended a, Extended b, FaultFlags masks, FaultFlags& raised);
Extended Divide(Extended dividend, Extended divisor, FaultFlags masks, FaultFlags& raised);
}  // namespace general

namespace fast {

inline constexpr int kBias = Extended::kExponentBias;
inline constexpr int kMaxFinite = Extended::kMaxExponentField - 1;
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
inline constexpr int kDoubleBias = 1023;
inline constexpr int kDoubleMaxFinite = 2046;

constexpr bool IsNormal(Extended x) {
  return static_cast<std::uint16_t>(x.ExponentField() - 1) < kMaxFinite &&
         (x.Significand() & Extended::kIntegerBit) != 0;
}

// Rounds significand + rest / 2^64 to nearest, ties to even, for a biased exponent from 1 to
// one below the largest, so that a carry out of the significand stays finite. The digits of
// amounts follow no pattern, so the rounding takes no branch on them.
inline Extended RoundNormal(std::uint16_t sign, int biased, std::uint64_t significand,
                            std::uint64_t rest, FaultFlags& raised) {
  raised |= static_cast<FaultFlags>(rest != 0 ? kFaultInexact : 0);
  // Up when rest exceeds the half step, or equals it and the significand is odd.
  significand += rest > kHalf - (significand & 1) ? 1 : 0;
  if (significand == 0) [[unlikely]] {
    significand = Extended::kIntegerBit;
    ++biased;
  }
  return Extended(static_cast<std::uint16_t>(sign | biased), significand);
}

inline Extended Multiply(Extended a, Extended b, FaultFlags masks, FaultFlags& raised) {
  if (IsNormal(a) && IsNormal(b)) [[likely]] {
    const wide::UInt128 product = wide::Multiply(a.Significand(), b.Significand());
    // The product of two significands from 1 to 2 lies from 1 to 4; its top bit says which.
    const int top = static_cast<int>(product.high >> 63);
    const int biased = a.ExponentField() + b.ExponentField() - kBias + top;
    const std::uint64_t significand =
        top != 0 ? product.high : (product.high << 1) | (product.low >> 63);
    const std::uint64_t rest = product.low << (1 - top);
    if (biased >= 1 && biased < kMaxFinite) [[likely]] {
      const auto sign = static_cast<std::uint16_t>((a.SignExponent() ^ b.SignExponent()) & 0x8000);
      return RoundNormal(sign, biased, significand, rest, raised);
    }
  }
  return general::Multiply(a, b, masks, raised);
}

inline Extended Divide(Extended dividend, Extended divisor, FaultFlags masks, FaultFlags& raised) {
  if (IsNormal(dividend) && IsNormal(divisor)) [[likely]] {
    // The quotient of the significands is taken to 64 bits; the remainder tells whether the
    // rest lies below, at or above the half step, which is all that rounding needs. Either
    // way the high part stays below the divisor, so the quotient fits.
    const std::uint64_t a = dividend.Significand(), b = divisor.Significand();
    const int shifted = a >= b ? 1 : 0;
    const wide::QuotientRemainder division =
        wide::Divide(a >> shifted, shifted != 0 ? a << 63 : 0, b);
    const std::uint64_t r = division.remainder, complement = b - r;
    const std::uint64_t rest = r == 0            ? 0
                               : r > complement  ? kHalf | 1
                               : r == complement ? kHalf
                                                 : 1;
    const int biased = dividend.ExponentField() - divisor.ExponentField() + kBias - 1 + shifted;
    if (biased >= 1 && biased < kMaxFinite) [[likely]] {
      const auto sign =
          static_cast<std::uint16_t>((dividend.SignExponent() ^ divisor.SignExponent()) & 0x8000);
      return RoundNormal(sign, biased, division.quotient, rest, raised);
    }
  }
  return general::Divide(dividend, divisor, masks, raised);
}

inline Extended FromDouble(double value, FaultFlags& raised) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int field = static_cast<int>(bits >> 52) & 0x7FF;
  if (field != 0 && field != 0x7FF) [[likely]] {
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
    return Extended(static_cast<std::uint16_t>(sign | (field - kDoubleBias + kBias)),
                    Extended::kIntegerBit | bits << 11);
  }
  return general::FromDouble(value, raised);
}

inline double ToDouble(Extended value, FaultFlags masks, FaultFlags& raised) {
  const int biased = value.ExponentField() - kBias + kDoubleBias;
  // One below the largest exponent, so that rounding up cannot overflow.
  if (IsNormal(value) && biased >= 1 && biased < kDoubleMaxFinite) [[likely]] {
    const std::uint64_t significand = value.Significand();
    const std::uint64_t kept = significand >> 11;  // 53 bits, the integer bit in bit 52
    const std::uint64_t lost = significand << 53;
    raised |= static_cast<FaultFlags>(lost != 0 ? kFaultInexact : 0);
    const std::uint64_t rounded = kept + (lost > kHalf - (kept & 1) ? 1 : 0);
    // The integer bit adds one to the exponent field, as does a carry out of 53 bits.
    const std::uint64_t sign = value.IsNegative() ? std::uint64_t{1} << 63 : 0;
    return std::bit_cast<double>(sign | ((static_cast<std::uint64_t>(biased - 1) << 52) + rounded));
  }
  return general::ToDouble(value, masks, raised);
}

constexpr Extended FromInteger(bool negative, std::uint64_t magnitude) {
  if (magnitude == 0) return Extended();  // whole numbers have no negative zero
  const int shift = std::countl_zero(magnitude);
  return Extended(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (kBias + 63 - shift)),
                  magnitude << shift);
}

constexpr Extended FromInt64(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  return FromInteger(value < 0, value < 0 ? 0 - bits : bits);
}

}  // namespace fast
}  // namespace calc::x87
