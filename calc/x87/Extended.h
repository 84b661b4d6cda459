// The x87 instructions on the extended value, in integer arithmetic. Each computes exactly
// what the unit computes with precision control at 64 bits and rounding to nearest (ties to
// even), and ORs the faults it raises into `raised`. Where the unit's result depends on
// whether a fault is masked, `masks` holds the mask bits 0-5 of the control word. When a
// raised fault is unmasked the unit delivers no result; the value returned is then
// meaningless and the caller must drop it. The checked forms that apply the arithmetic mode
// are in ArithmeticMode.h.
//
// The common case, normal operands, is inline and ends in the rounding funnel's front end;
// the other classes (zeros, denormals, infinities, NaNs, unsupported encodings) are out of
// line in Extended.cpp and end in the same funnel.
#pragma once

#include <bit>
#include <cstdint>

#include "calc/x87/Format.h"
#include "calc/x87/Rounding.h"
#include "calc/x87/UInt128.h"

namespace calc {

enum class Ordering { kLess, kEqual, kGreater, kUnordered };

namespace x87 {

// A nonzero finite operand as significand * 2^(field - bias - 63), the significand's top bit
// set; denormals are normalised on the way, their field going below 1.
struct Unpacked {
  bool negative;
  int field;
  std::uint64_t significand;
};

constexpr Unpacked UnpackNormal(Extended x) {
  return {x.IsNegative(), x.ExponentField(), x.Significand()};
}

// An exact result of two significands: (significand + rest / 2^64) * 2^(field - bias - 63),
// the significand's top bit set and `rest` holding what lies below it.
struct ExactSignificand {
  int field;
  std::uint64_t significand;
  std::uint64_t rest;
};

// How a product or a quotient of two significands is normalised: high:low shifted left by one
// bit when `shift`. The instructions take it as a choice, which compilers make a branch: in a
// schedule each period's amount follows from the last, so the branch is predicted and costs
// less than shifting at every step. The scaling of a number text (kBranchFree) shifts by the
// bit itself, which takes no branch: the values it writes need follow no pattern. The schedule
// and number text benchmarks weigh the two.
template <bool kBranchFree>
constexpr wide::UInt128 ShiftLeftIf(bool shift, std::uint64_t high, std::uint64_t low) {
  if constexpr (kBranchFree) {
    const auto bit = static_cast<std::uint64_t>(shift);
    return {high << bit | (low >> 63 & bit), low << bit};
  } else {
    return shift ? wide::UInt128{high << 1 | low >> 63, low << 1} : wide::UInt128{high, low};
  }
}

// The product of a * 2^aField and b * 2^bField, both significands with their top bit set.
template <bool kBranchFree = false>
constexpr ExactSignificand MultiplySignificands(int aField, std::uint64_t a, int bField,
                                                std::uint64_t b) {
  const wide::UInt128 product = wide::Multiply(a, b);
  // The product of two significands from 1 to 2 lies from 1 to 4; its top bit says which.
  const bool below2 = (product.high >> 63) == 0;
  const wide::UInt128 normal = ShiftLeftIf<kBranchFree>(below2, product.high, product.low);
  return {aField + bField - Extended::kExponentBias + (below2 ? 0 : 1), normal.high, normal.low};
}

// What lies below a quotient's 64 bits, from its remainder r and divisor d: zero, below, at
// or above the half step, which is all that rounding needs.
constexpr std::uint64_t RestOfQuotient(std::uint64_t r, std::uint64_t d) {
  const std::uint64_t complement = d - r;
  return r == 0 ? 0 : r > complement ? kHalf | 1 : r == complement ? kHalf : 1;
}

// The quotient of a * 2^aField by b * 2^bField. The quotient of the significands is taken to
// 64 bits; either way the high part stays below the divisor, so it fits.
constexpr ExactSignificand DivideSignificands(int aField, std::uint64_t a, int bField,
                                              std::uint64_t b) {
  const int shifted = a >= b ? 1 : 0;
  const wide::QuotientRemainder division =
      wide::Divide(a >> shifted, a << 63 & (0 - static_cast<std::uint64_t>(shifted)), b);
  return {aField - bField + Extended::kExponentBias - 1 + shifted, division.quotient,
          RestOfQuotient(division.remainder, b)};
}

inline Extended MultiplyUnpacked(Unpacked a, Unpacked b, FaultFlags masks, FaultFlags& raised) {
  const ExactSignificand exact =
      MultiplySignificands(a.field, a.significand, b.field, b.significand);
  return Round<IntoExtended>(a.negative != b.negative, exact.field, exact.significand, exact.rest,
                             masks, raised);
}

inline Extended DivideUnpacked(Unpacked a, Unpacked b, FaultFlags masks, FaultFlags& raised) {
  const ExactSignificand exact = DivideSignificands(a.field, a.significand, b.field, b.significand);
  return Round<IntoExtended>(a.negative != b.negative, exact.field, exact.significand, exact.rest,
                             masks, raised);
}

namespace detail {
Extended MultiplyOtherClasses(Extended a, Extended b, FaultFlags masks, FaultFlags& raised);
Extended DivideOtherClasses(Extended dividend, Extended divisor, FaultFlags masks,
                            FaultFlags& raised);
Extended LoadOtherDouble(std::uint64_t bits, FaultFlags& raised);
double StoreOtherClasses(Extended value, FaultFlags masks, FaultFlags& raised);
}  // namespace detail

// FILD: a whole number of magnitude below 2^64 with its sign, exactly. Raises nothing.
constexpr Extended FromInteger(bool negative, std::uint64_t magnitude) {
  if (magnitude == 0) return Extended();  // whole numbers have no negative zero
  const int shift = std::countl_zero(magnitude);
  return Extended(static_cast<std::uint16_t>((negative ? Extended::kSignBit : 0) |
                                             (Extended::kExponentBias + 63 - shift)),
                  magnitude << shift);
}

constexpr Extended FromInt64(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  return FromInteger(value < 0, value < 0 ? 0 - bits : bits);
}

// FLD m64, from the double's bits (so that a signalling NaN arrives as it is, never through a
// floating-point register): exact. A subnormal double raises the denormal-operand fault; a
// signalling NaN raises invalid and becomes quiet.
inline Extended FromDoubleBits(std::uint64_t bits, FaultFlags& raised) {
  using F = DoubleFormat;
  const int field = static_cast<int>(bits >> F::kFractionBits) & F::kMaxExponentField;
  if (field != 0 && field != F::kMaxExponentField) [[likely]] {
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & Extended::kSignBit);
    return Extended(static_cast<std::uint16_t>(sign | (field + kExtendedToDoubleBias)),
                    Extended::kIntegerBit | bits << (64 - F::kDigits));
  }
  return detail::LoadOtherDouble(bits, raised);
}

// FST m64: rounds to 53 bits, to nearest, ties to even, on the subnormal grid below the
// normal range. Overflow gives an infinity when masked. NaNs keep their sign and the top
// bits of their fraction; a signalling NaN raises invalid and becomes quiet.
inline double ToDouble(Extended value, FaultFlags masks, FaultFlags& raised) {
  if (value.IsNormal()) [[likely]]
    return Round<IntoDouble>(value.IsNegative(), value.ExponentField() - kExtendedToDoubleBias,
                             value.Significand(), 0, masks, raised);
  return detail::StoreOtherClasses(value, masks, raised);
}

// FMUL and FDIV, rounded to a 64-bit significand.
inline Extended Multiply(Extended a, Extended b, FaultFlags masks, FaultFlags& raised) {
  if (a.IsNormal() && b.IsNormal()) [[likely]]
    return MultiplyUnpacked(UnpackNormal(a), UnpackNormal(b), masks, raised);
  return detail::MultiplyOtherClasses(a, b, masks, raised);
}

inline Extended Divide(Extended dividend, Extended divisor, FaultFlags masks, FaultFlags& raised) {
  if (dividend.IsNormal() && divisor.IsNormal()) [[likely]]
    return DivideUnpacked(UnpackNormal(dividend), UnpackNormal(divisor), masks, raised);
  return detail::DivideOtherClasses(dividend, divisor, masks, raised);
}

// FRNDINT under rounding to nearest: the nearest whole number, ties to even, sign kept.
Extended RoundToInteger(Extended value, FaultFlags& raised);

// FCOM: a NaN or unsupported operand raises invalid and compares unordered; a denormal
// operand raises the denormal fault. -0 equals +0.
Ordering Compare(Extended a, Extended b, FaultFlags& raised);

}  // namespace x87
}  // namespace calc
