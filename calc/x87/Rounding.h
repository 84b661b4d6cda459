// The one rounding funnel of the arithmetic unit. Every instruction forms its exact result as
// a sign, an exponent field and a 64-bit significand with the bits below it, and hands it to
// Round, which rounds to nearest (ties to even) at the precision of the destination, judges
// tininess and overflow, packs the bits and raises the faults. The inline front end handles
// results inside the normal range; everything else goes to RoundOutsideNormal.
//
// Underflow follows the unit: tininess is judged after rounding with an unbounded exponent. A
// masked underflow delivers the result rounded on the denormal grid and is flagged only when
// that result is inexact; an unmasked one is flagged on tininess alone. A register receives
// the rounded significand even when its overflow or underflow is reported, so its inexactness
// counts; a store to memory whose fault is reported writes nothing and raises nothing more.
#pragma once

#include <cstdint>

#include "calc/x87/BitCast.h"
#include "calc/x87/Format.h"

namespace calc::x87 {

inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

// whole + fraction / 2^64: `fraction` holds the bits a step rounds away, the half step in its
// top bit and anything further down ORed into its lowest bit.
struct Fixed {
  std::uint64_t whole;
  std::uint64_t fraction;
};

// The number shifted right by `count` bits, what falls off the fraction kept as a sticky bit.
constexpr Fixed ShiftRightSticky(std::uint64_t whole, std::uint64_t fraction, int count) {
  if (count == 0) return {whole, fraction};
  if (count < 64) {
    const bool sticky = (fraction << (64 - count)) != 0;
    return {whole >> count, whole << (64 - count) | fraction >> count | (sticky ? 1 : 0)};
  }
  if (count == 64) return {0, whole | (fraction != 0 ? 1 : 0)};
  if (count < 128) {
    const bool sticky = fraction != 0 || (whole << (128 - count)) != 0;
    return {0, whole >> (count - 64) | (sticky ? 1 : 0)};
  }
  return {0, (whole | fraction) != 0 ? 1u : 0u};
}

// Whether whole + fraction / 2^64 rounds up: above the half step, or at it from an odd whole.
// The digits of amounts follow no pattern, so this takes no branch on them.
constexpr bool RoundsUp(std::uint64_t whole, std::uint64_t fraction) {
  return fraction > kHalf - (whole & 1);
}

// The destinations: an extended register and a double in memory.
struct IntoExtended {
  using Value = Extended;
  static constexpr int kDigits = Extended::kDigits;
  static constexpr int kMaxFiniteField = Extended::kMaxFiniteField;
  static constexpr std::uint64_t kLargestSignificand = ~std::uint64_t{0};
  static constexpr bool kReportedFaultDelivers = true;

  // A significand with its integer bit set.
  static constexpr Extended PackNormal(bool negative, int field, std::uint64_t significand) {
    return Extended(static_cast<std::uint16_t>((negative ? Extended::kSignBit : 0) | field),
                    significand);
  }
  // A result on the denormal grid; one that rounded up to the integer bit is the smallest
  // normal value.
  static constexpr Extended PackTiny(bool negative, std::uint64_t significand) {
    return Extended(
        static_cast<std::uint16_t>((negative ? Extended::kSignBit : 0) | significand >> 63),
        significand);
  }
  static constexpr Extended Infinity(bool negative) {
    return Extended(static_cast<std::uint16_t>((negative ? Extended::kSignBit : 0) |
                                               Extended::kMaxExponentField),
                    Extended::kIntegerBit);
  }
  static constexpr Extended Zero(bool negative) {
    return Extended(negative ? Extended::kSignBit : 0, 0);
  }
};

struct IntoDouble {
  using Value = double;
  using F = DoubleFormat;
  static constexpr int kDigits = F::kDigits;
  static constexpr int kMaxFiniteField = F::kMaxFiniteField;
  static constexpr std::uint64_t kLargestSignificand = (std::uint64_t{1} << kDigits) - 1;
  static constexpr bool kReportedFaultDelivers = false;

  static constexpr std::uint64_t Sign(bool negative) { return negative ? F::kSignBit : 0; }
  // The hidden bit adds one to the field, as does a carry out of the 53 bits.
  static constexpr double PackNormal(bool negative, int field, std::uint64_t significand) {
    return BitCast<double>(
        Sign(negative) |
        ((static_cast<std::uint64_t>(field - 1) << F::kFractionBits) + significand));
  }
  // A carry into the hidden bit makes the smallest normal double, as its bits say.
  static constexpr double PackTiny(bool negative, std::uint64_t significand) {
    return BitCast<double>(Sign(negative) | significand);
  }
  static constexpr double Infinity(bool negative) {
    return BitCast<double>(Sign(negative) | F::kInfinity);
  }
  static constexpr double Zero(bool negative) { return BitCast<double>(Sign(negative)); }
};

// The core of the funnel, at any precision: whole + fraction / 2^64 with its `count` lowest
// bits dropped, rounded to nearest, ties to even; inexactness is raised. The result may carry
// into one bit more than was kept.
constexpr std::uint64_t RoundOffBits(std::uint64_t whole, std::uint64_t fraction, int count,
                                     FaultFlags& raised) {
  const Fixed kept = ShiftRightSticky(whole, fraction, count);
  raised |= static_cast<FaultFlags>(kept.fraction != 0 ? kFaultInexact : 0);
  return kept.whole + (RoundsUp(kept.whole, kept.fraction) ? 1 : 0);
}

// significand + rest / 2^64 rounded at the destination's precision as if the exponent had no
// bounds. For an extended value a carry out of the 64 bits moves the field up, so that the
// result is normalised again; for a double the carry stays in bit 53, where packing counts it.
struct Rounded {
  int field;
  std::uint64_t significand;
};

template <class Destination>
constexpr Rounded RoundSignificand(int field, std::uint64_t significand, std::uint64_t rest,
                                   FaultFlags& raised) {
  std::uint64_t rounded = RoundOffBits(significand, rest, 64 - Destination::kDigits, raised);
  if constexpr (Destination::kDigits == 64) {
    if (rounded == 0) [[unlikely]] {
      rounded = Extended::kIntegerBit;
      ++field;
    }
  }
  return {field, rounded};
}

// The exact nonzero result (significand + rest / 2^64) * 2^(field - bias - 63) in the
// destination's bias, the significand's top bit set, outside the range the front end takes.
template <class Destination>
typename Destination::Value RoundOutsideNormal(bool negative, int field, std::uint64_t significand,
                                               std::uint64_t rest, FaultFlags masks,
                                               FaultFlags& raised);
extern template Extended RoundOutsideNormal<IntoExtended>(bool, int, std::uint64_t, std::uint64_t,
                                                          FaultFlags, FaultFlags&);
extern template double RoundOutsideNormal<IntoDouble>(bool, int, std::uint64_t, std::uint64_t,
                                                      FaultFlags, FaultFlags&);

// The funnel: the exact result as above, rounded into the destination.
template <class Destination>
inline typename Destination::Value Round(bool negative, int field, std::uint64_t significand,
                                         std::uint64_t rest, FaultFlags masks, FaultFlags& raised) {
  // One below the largest field, so that a carry out of the significand stays finite.
  if (field >= 1 && field < Destination::kMaxFiniteField) [[likely]] {
    const Rounded rounded = RoundSignificand<Destination>(field, significand, rest, raised);
    return Destination::PackNormal(negative, rounded.field, rounded.significand);
  }
  return RoundOutsideNormal<Destination>(negative, field, significand, rest, masks, raised);
}

}  // namespace calc::x87
