// The x87 instructions in integer arithmetic. Every finite operand is taken apart into a sign,
// a biased exponent and a 64-bit significand with its top bit set (denormals are normalised
// on the way, their exponent going below 1); the exact result is formed in 128 bits, or as a
// 64-bit quotient with its remainder, and rounded once, to nearest with ties to even.
//
// Underflow follows the unit: tininess is judged after rounding to 64 bits with an unbounded
// exponent. A masked underflow delivers the result rounded on the denormal grid and is
// flagged only when that result is inexact; an unmasked one is flagged on tininess alone.
#include "calc/Extended.h"

#include <bit>

#include "calc/ExtendedInline.h"
#include "calc/UInt128.h"

namespace calc {
namespace {

constexpr int kBias = Extended::kExponentBias;
constexpr int kMaxFinite = Extended::kMaxExponentField - 1;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint16_t kSignBit = 0x8000;

constexpr bool Masked(FaultFlags masks, FaultFlags fault) {
  return (masks & fault) != 0;
}

constexpr Extended Pack(bool negative, int biased, std::uint64_t significand) {
  return Extended(static_cast<std::uint16_t>((negative ? kSignBit : 0) | biased), significand);
}
constexpr Extended Zero(bool negative) {
  return Pack(negative, 0, 0);
}
constexpr Extended Infinity(bool negative) {
  return Pack(negative, Extended::kMaxExponentField, Extended::kIntegerBit);
}

constexpr bool IsNormal(Extended x) {
  return static_cast<std::uint16_t>(x.ExponentField() - 1) < kMaxFinite &&
         (x.Significand() & Extended::kIntegerBit) != 0;
}
constexpr bool IsDenormal(Extended::Class c) {
  return c == Extended::Class::kDenormal || c == Extended::Class::kPseudoDenormal;
}
constexpr bool IsNaNOrUnsupported(Extended::Class c) {
  return c == Extended::Class::kQuietNaN || c == Extended::Class::kSignalingNaN ||
         c == Extended::Class::kUnsupported;
}

// A nonzero finite value as significand * 2^(biased - kBias - 63), the significand's top bit
// set. Denormals and pseudo-denormals count as exponent 1 before they are normalised.
struct Unpacked {
  bool negative;
  int biased;
  std::uint64_t significand;
};

constexpr Unpacked Unpack(Extended x) {
  const int field = x.ExponentField();
  if (field != 0) [[likely]]
    return {x.IsNegative(), field, x.Significand()};
  const int shift = std::countl_zero(x.Significand());
  return {x.IsNegative(), 1 - shift, x.Significand() << shift};
}

// Whether a value whose bits beyond the kept ones are `lost` (the half step in its top bit)
// and `sticky` rounds away from zero, ties going to the even neighbour.
constexpr bool RoundsUp(std::uint64_t lost, bool sticky, bool odd) {
  return lost > kHalf || (lost == kHalf && (sticky || odd));
}

Extended Overflow(bool negative, bool inexact, FaultFlags masks, FaultFlags& raised) {
  raised |= kFaultOverflow;
  // Masked, the result is an infinity and so never exact; unmasked, the unit keeps the rounded
  // significand under a scaled exponent, exact or not.
  if (Masked(masks, kFaultOverflow) || inexact) raised |= kFaultInexact;
  return Infinity(negative);
}

// The exact value (significand + rest / 2^64) * 2^(biased - kBias - 63) is outside the normal
// range before rounding.
[[gnu::noinline]] Extended RoundOutsideNormal(bool negative, int biased, std::uint64_t significand,
                                              std::uint64_t rest, FaultFlags masks,
                                              FaultFlags& raised) {
  if (biased > kMaxFinite) return Overflow(negative, rest != 0, masks, raised);
  // Only the largest significand just below the normal range can round up into it.
  const bool tiny = !(biased == 0 && significand == ~std::uint64_t{0} && rest >= kHalf);
  if (tiny && !Masked(masks, kFaultUnderflow)) {
    raised |= kFaultUnderflow;
    if (rest != 0) raised |= kFaultInexact;
    return Zero(negative);
  }
  const int shift = 1 - biased;
  std::uint64_t kept = 0, lost = 0;
  bool sticky = rest != 0;
  if (shift < 64) {
    kept = significand >> shift;
    lost = significand << (64 - shift);
  } else if (shift == 64) {
    lost = significand;
  } else {
    sticky = true;  // less than half the smallest denormal
  }
  if (lost != 0 || sticky) {
    raised |= kFaultInexact;
    if (tiny) raised |= kFaultUnderflow;
    if (RoundsUp(lost, sticky, (kept & 1) != 0)) ++kept;
  }
  // A denormal that rounds up to the integer bit is the smallest normal value.
  return Pack(negative, (kept & Extended::kIntegerBit) != 0 ? 1 : 0, kept);
}

inline Extended RoundAndPack(bool negative, int biased, std::uint64_t significand,
                             std::uint64_t rest, FaultFlags masks, FaultFlags& raised) {
  if (biased < 1 || biased > kMaxFinite) [[unlikely]]
    return RoundOutsideNormal(negative, biased, significand, rest, masks, raised);
  if (rest != 0) {
    raised |= kFaultInexact;
    if (RoundsUp(rest, false, (significand & 1) != 0) && ++significand == 0) {
      significand = Extended::kIntegerBit;
      if (++biased > kMaxFinite) return Overflow(negative, true, masks, raised);
    }
  }
  return Pack(negative, biased, significand);
}

inline Extended MultiplyFinite(Unpacked a, Unpacked b, FaultFlags masks, FaultFlags& raised) {
  const wide::UInt128 product = wide::Multiply(a.significand, b.significand);
  const bool negative = a.negative != b.negative;
  const int biased = a.biased + b.biased - kBias;
  if ((product.high & kHalf) != 0)
    return RoundAndPack(negative, biased + 1, product.high, product.low, masks, raised);
  return RoundAndPack(negative, biased, (product.high << 1) | (product.low >> 63), product.low << 1,
                      masks, raised);
}

inline Extended DivideFinite(Unpacked a, Unpacked b, FaultFlags masks, FaultFlags& raised) {
  // The quotient of the significands is taken to 64 bits; the remainder tells whether the
  // rest lies below, at or above the half step, which is all that rounding needs.
  const bool shifted = a.significand >= b.significand;
  const wide::QuotientRemainder division =
      shifted ? wide::Divide(a.significand >> 1, a.significand << 63, b.significand)
              : wide::Divide(a.significand, 0, b.significand);
  const std::uint64_t r = division.remainder, complement = b.significand - r;
  std::uint64_t rest = 0;
  if (r != 0) rest = r > complement ? kHalf | 1 : r == complement ? kHalf : 1;
  const int biased = a.biased - b.biased + kBias - (shifted ? 0 : 1);
  return RoundAndPack(a.negative != b.negative, biased, division.quotient, rest, masks, raised);
}

// An operation with a NaN or an unsupported encoding among its operands.
Extended PropagateNaN(Extended a, Extended b, FaultFlags& raised) {
  const Extended::Class ca = a.Classify(), cb = b.Classify();
  if (ca == Extended::Class::kUnsupported || cb == Extended::Class::kUnsupported) {
    raised |= kFaultInvalid;
    return kIndefinite;
  }
  if (ca == Extended::Class::kSignalingNaN || cb == Extended::Class::kSignalingNaN)
    raised |= kFaultInvalid;
  const bool aIsNaN = ca == Extended::Class::kQuietNaN || ca == Extended::Class::kSignalingNaN;
  const bool bIsNaN = cb == Extended::Class::kQuietNaN || cb == Extended::Class::kSignalingNaN;
  const Extended quietA(a.SignExponent(), a.Significand() | kQuietBit);
  const Extended quietB(b.SignExponent(), b.Significand() | kQuietBit);
  if (!bIsNaN) return quietA;
  if (!aIsNaN) return quietB;
  // Of two NaNs the one with the larger significand wins (a quiet one over a signalling one
  // of the same payload); of two equal significands, the positive one.
  if (a.Significand() != b.Significand())
    return a.Significand() > b.Significand() ? quietA : quietB;
  return a.IsNegative() ? quietB : quietA;
}

[[gnu::noinline]] Extended MultiplyOtherClasses(Extended a, Extended b, FaultFlags masks,
                                                FaultFlags& raised) {
  using C = Extended::Class;
  const C ca = a.Classify(), cb = b.Classify();
  if (IsNaNOrUnsupported(ca) || IsNaNOrUnsupported(cb)) return PropagateNaN(a, b, raised);
  const bool negative = a.IsNegative() != b.IsNegative();
  if ((ca == C::kZero && cb == C::kInfinity) || (ca == C::kInfinity && cb == C::kZero)) {
    raised |= kFaultInvalid;
    return kIndefinite;
  }
  if (IsDenormal(ca) || IsDenormal(cb)) {
    raised |= kFaultDenormal;
    if (!Masked(masks, kFaultDenormal)) return Zero(negative);
  }
  if (ca == C::kInfinity || cb == C::kInfinity) return Infinity(negative);
  if (ca == C::kZero || cb == C::kZero) return Zero(negative);
  return MultiplyFinite(Unpack(a), Unpack(b), masks, raised);
}

[[gnu::noinline]] Extended DivideOtherClasses(Extended a, Extended b, FaultFlags masks,
                                              FaultFlags& raised) {
  using C = Extended::Class;
  const C ca = a.Classify(), cb = b.Classify();
  if (IsNaNOrUnsupported(ca) || IsNaNOrUnsupported(cb)) return PropagateNaN(a, b, raised);
  const bool negative = a.IsNegative() != b.IsNegative();
  if ((ca == C::kZero && cb == C::kZero) || (ca == C::kInfinity && cb == C::kInfinity)) {
    raised |= kFaultInvalid;
    return kIndefinite;
  }
  if (cb == C::kZero) {
    if (ca != C::kInfinity) raised |= kFaultZeroDivide;
    return Infinity(negative);
  }
  if (IsDenormal(ca) || IsDenormal(cb)) {
    raised |= kFaultDenormal;
    if (!Masked(masks, kFaultDenormal)) return Zero(negative);
  }
  if (ca == C::kInfinity) return Infinity(negative);
  if (ca == C::kZero || cb == C::kInfinity) return Zero(negative);
  return DivideFinite(Unpack(a), Unpack(b), masks, raised);
}

// Doubles are built from their bits; the host's floating point is never used.
constexpr int kDoubleBias = 1023;
constexpr int kDoubleMaxFinite = 2046;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t kDoubleIndefinite = 0xFFF8000000000000u;
constexpr int kDroppedBits = 11;  // 64 - 53

// A store whose overflow or underflow is reported writes nothing, and so raises nothing more.
double DoubleOverflow(std::uint64_t sign, FaultFlags masks, FaultFlags& raised) {
  raised |= kFaultOverflow;
  if (Masked(masks, kFaultOverflow)) raised |= kFaultInexact;
  return std::bit_cast<double>(sign | kDoubleInfinity);
}

// A nonzero finite value rounded to 53 bits, or below the normal range on the grid of 2^-1074.
double RoundToDouble(Unpacked x, FaultFlags masks, FaultFlags& raised) {
  const std::uint64_t sign = x.negative ? kDoubleSign : 0;
  int biased = x.biased - kBias + kDoubleBias;
  if (biased >= 1 && biased <= kDoubleMaxFinite) [[likely]] {
    std::uint64_t kept = x.significand >> kDroppedBits;
    const std::uint64_t lost = x.significand << (64 - kDroppedBits);
    if (lost != 0) {
      if (RoundsUp(lost, false, (kept & 1) != 0) && ++kept == (std::uint64_t{1} << 53)) {
        kept >>= 1;
        if (++biased > kDoubleMaxFinite) return DoubleOverflow(sign, masks, raised);
      }
      raised |= kFaultInexact;
    }
    return std::bit_cast<double>(sign | static_cast<std::uint64_t>(biased) << 52 |
                                 (kept & kDoubleFraction));
  }
  if (biased > kDoubleMaxFinite) return DoubleOverflow(sign, masks, raised);
  // Only the top 54 bits all set just below the normal range round up into it.
  const bool tiny = !(biased == 0 && (~x.significand >> (kDroppedBits - 1)) == 0);
  if (tiny && !Masked(masks, kFaultUnderflow)) {
    raised |= kFaultUnderflow;
    return std::bit_cast<double>(sign);
  }
  const int shift = kDroppedBits + 1 - biased;
  std::uint64_t kept = 0, lost = 0;
  bool sticky = false;
  if (shift < 64) {
    kept = x.significand >> shift;
    lost = x.significand << (64 - shift);
  } else if (shift == 64) {
    lost = x.significand;
  } else {
    sticky = true;
  }
  if (lost != 0 || sticky) {
    raised |= kFaultInexact;
    if (tiny) raised |= kFaultUnderflow;
    if (RoundsUp(lost, sticky, (kept & 1) != 0)) ++kept;
  }
  // A carry into bit 52 makes the smallest normal double, as its bits say.
  return std::bit_cast<double>(sign | kept);
}

Extended RoundOtherClassToInteger(Extended value, FaultFlags& raised) {
  using C = Extended::Class;
  switch (value.Classify()) {
    case C::kSignalingNaN:
      raised |= kFaultInvalid;
      return Extended(value.SignExponent(), value.Significand() | kQuietBit);
    case C::kUnsupported:
      raised |= kFaultInvalid;
      return kIndefinite;
    case C::kDenormal:
    case C::kPseudoDenormal:
      raised |= kFaultDenormal | kFaultInexact;  // far below one half
      return Zero(value.IsNegative());
    default:  // zeros, infinities and quiet NaNs stay as they are
      return value;
  }
}

// Orders two values that are zeros, infinities or finite, by sign and then by exponent field
// and significand, which order magnitudes like whole numbers.
constexpr Ordering CompareFinite(bool aNegative, std::uint64_t aField, std::uint64_t aSignificand,
                                 bool bNegative, std::uint64_t bField, std::uint64_t bSignificand) {
  if (aNegative != bNegative) return aNegative ? Ordering::kLess : Ordering::kGreater;
  if (aField == bField && aSignificand == bSignificand) return Ordering::kEqual;
  const bool aLarger = aField != bField ? aField > bField : aSignificand > bSignificand;
  return aLarger != aNegative ? Ordering::kGreater : Ordering::kLess;
}

}  // namespace

namespace x87 {

Extended FromInteger(bool negative, std::uint64_t magnitude) {
  return fast::FromInteger(negative, magnitude);
}

Extended FromInt64(std::int64_t value) {
  return fast::FromInt64(value);
}

Extended FromDouble(double value, FaultFlags& raised) {
  return fast::FromDouble(value, raised);
}

double ToDouble(Extended value, FaultFlags masks, FaultFlags& raised) {
  return fast::ToDouble(value, masks, raised);
}

Extended Multiply(Extended a, Extended b, FaultFlags masks, FaultFlags& raised) {
  return fast::Multiply(a, b, masks, raised);
}

Extended Divide(Extended dividend, Extended divisor, FaultFlags masks, FaultFlags& raised) {
  return fast::Divide(dividend, divisor, masks, raised);
}

}  // namespace x87

namespace x87::general {

Extended FromDouble(double value, FaultFlags& raised) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits & kDoubleSign) != 0;
  const int field = static_cast<int>(bits >> 52) & 0x7FF;
  const std::uint64_t fraction = bits & kDoubleFraction;
  if (field != 0 && field != 0x7FF) [[likely]]
    return Pack(negative, field - kDoubleBias + kBias, Extended::kIntegerBit | fraction << 11);
  if (field == 0) {
    if (fraction == 0) return Zero(negative);
    raised |= kFaultDenormal;
    const int shift = std::countl_zero(fraction);
    return Pack(negative, kBias + 63 - shift - 1074, fraction << shift);
  }
  std::uint64_t significand = Extended::kIntegerBit | fraction << 11;
  if (fraction != 0 && (significand & kQuietBit) == 0) {
    raised |= kFaultInvalid;
    significand |= kQuietBit;
  }
  return Pack(negative, Extended::kMaxExponentField, significand);
}

double ToDouble(Extended value, FaultFlags masks, FaultFlags& raised) {
  using C = Extended::Class;
  if (IsNormal(value)) [[likely]]
    return RoundToDouble(Unpack(value), masks, raised);
  const std::uint64_t sign = value.IsNegative() ? kDoubleSign : 0;
  switch (value.Classify()) {
    case C::kZero:
      return std::bit_cast<double>(sign);
    case C::kInfinity:
      return std::bit_cast<double>(sign | kDoubleInfinity);
    case C::kSignalingNaN:
      raised |= kFaultInvalid;
      [[fallthrough]];
    case C::kQuietNaN:
      return std::bit_cast<double>(sign | kDoubleInfinity |
                                   ((value.Significand() | kQuietBit) >> 11 & kDoubleFraction));
    case C::kUnsupported:
      raised |= kFaultInvalid;
      return std::bit_cast<double>(kDoubleIndefinite);
    default:
      return RoundToDouble(Unpack(value), masks, raised);
  }
}

Extended Multiply(Extended a, Extended b, FaultFlags masks, FaultFlags& raised) {
  if (IsNormal(a) && IsNormal(b)) [[likely]]
    return MultiplyFinite(Unpack(a), Unpack(b), masks, raised);
  return MultiplyOtherClasses(a, b, masks, raised);
}

Extended Divide(Extended dividend, Extended divisor, FaultFlags masks, FaultFlags& raised) {
  if (IsNormal(dividend) && IsNormal(divisor)) [[likely]]
    return DivideFinite(Unpack(dividend), Unpack(divisor), masks, raised);
  return DivideOtherClasses(dividend, divisor, masks, raised);
}

}  // namespace x87::general

namespace x87 {

Extended RoundToInteger(Extended value, FaultFlags& raised) {
  if (!IsNormal(value)) [[unlikely]]
    return RoundOtherClassToInteger(value, raised);
  const int exponent = value.ExponentField() - kBias;
  if (exponent >= 63) return value;  // no fraction bits
  const bool negative = value.IsNegative();
  if (exponent < 0) {
    raised |= kFaultInexact;
    // Below one only what lies above one half goes up to one; one half itself is a tie.
    const bool up = exponent == -1 && value.Significand() != kHalf;
    return up ? Pack(negative, kBias, kHalf) : Zero(negative);
  }
  const int fractionBits = 63 - exponent;
  std::uint64_t whole = value.Significand() >> fractionBits;
  const std::uint64_t fraction = value.Significand() << (64 - fractionBits);
  if (fraction == 0) return value;
  raised |= kFaultInexact;
  if (RoundsUp(fraction, false, (whole & 1) != 0)) ++whole;
  const int shift = std::countl_zero(whole);
  return Pack(negative, kBias + 63 - shift, whole << shift);
}

Ordering Compare(Extended a, Extended b, FaultFlags& raised) {
  if (IsNormal(a) && IsNormal(b)) [[likely]]
    return CompareFinite(a.IsNegative(), a.ExponentField(), a.Significand(), b.IsNegative(),
                         b.ExponentField(), b.Significand());
  using C = Extended::Class;
  const C ca = a.Classify(), cb = b.Classify();
  if (IsNaNOrUnsupported(ca) || IsNaNOrUnsupported(cb)) {
    raised |= kFaultInvalid;
    return Ordering::kUnordered;
  }
  if (IsDenormal(ca) || IsDenormal(cb)) raised |= kFaultDenormal;
  // A pseudo-denormal is read as the exponent-1 value it equals; zeros have no sign here.
  auto field = [](Extended x, C c) { return c == C::kPseudoDenormal ? 1 : x.ExponentField(); };
  return CompareFinite(a.IsNegative() && ca != C::kZero, field(a, ca), a.Significand(),
                       b.IsNegative() && cb != C::kZero, field(b, cb), b.Significand());
}

}  // namespace x87
}  // namespace calc
