// The x87 instructions for the classes other than normal: zeros, denormals, infinities, NaNs
// and unsupported encodings, and the two instructions that are never on a hot path, FRNDINT
// and FCOM. Finite results end in the rounding funnel like those of normal operands.
#include "calc/x87/Extended.h"

#include <bit>

#include "calc/x87/BitCast.h"

namespace calc::x87 {
namespace {

using C = Extended::Class;

// Denormals and pseudo-denormals count as field 1 before they are normalised.
constexpr Unpacked Unpack(Extended x) {
  const int field = x.ExponentField();
  if (field != 0) [[likely]]
    return UnpackNormal(x);
  const int shift = std::countl_zero(x.Significand());
  return {x.IsNegative(), 1 - shift, x.Significand() << shift};
}

constexpr Extended Quiet(Extended nan) {
  return Extended(nan.SignExponent(), nan.Significand() | Extended::kQuietBit);
}

// An operation with a NaN or an unsupported encoding among its operands.
Extended PropagateNaN(Extended a, Extended b, FaultFlags& raised) {
  const C ca = a.Classify(), cb = b.Classify();
  if (ca == C::kUnsupported || cb == C::kUnsupported) {
    raised |= kFaultInvalid;
    return kIndefinite;
  }
  if (ca == C::kSignalingNaN || cb == C::kSignalingNaN) raised |= kFaultInvalid;
  const bool aIsNaN = ca == C::kQuietNaN || ca == C::kSignalingNaN;
  const bool bIsNaN = cb == C::kQuietNaN || cb == C::kSignalingNaN;
  if (!bIsNaN) return Quiet(a);
  if (!aIsNaN) return Quiet(b);
  // Of two NaNs the one with the larger significand wins (a quiet one over a signalling one
  // of the same payload); of two equal significands, the positive one.
  if (a.Significand() != b.Significand()) return Quiet(a.Significand() > b.Significand() ? a : b);
  return Quiet(a.IsNegative() ? b : a);
}

}  // namespace

namespace detail {

Extended MultiplyOtherClasses(Extended a, Extended b, FaultFlags masks, FaultFlags& raised) {
  const C ca = a.Classify(), cb = b.Classify();
  if (IsNaNOrUnsupportedClass(ca) || IsNaNOrUnsupportedClass(cb)) return PropagateNaN(a, b, raised);
  const bool negative = a.IsNegative() != b.IsNegative();
  if ((ca == C::kZero && cb == C::kInfinity) || (ca == C::kInfinity && cb == C::kZero)) {
    raised |= kFaultInvalid;
    return kIndefinite;
  }
  if (IsDenormalClass(ca) || IsDenormalClass(cb)) {
    raised |= kFaultDenormal;
    if (!Masked(masks, kFaultDenormal)) return IntoExtended::Zero(negative);
  }
  if (ca == C::kInfinity || cb == C::kInfinity) return IntoExtended::Infinity(negative);
  if (ca == C::kZero || cb == C::kZero) return IntoExtended::Zero(negative);
  return MultiplyUnpacked(Unpack(a), Unpack(b), masks, raised);
}

Extended DivideOtherClasses(Extended a, Extended b, FaultFlags masks, FaultFlags& raised) {
  const C ca = a.Classify(), cb = b.Classify();
  if (IsNaNOrUnsupportedClass(ca) || IsNaNOrUnsupportedClass(cb)) return PropagateNaN(a, b, raised);
  const bool negative = a.IsNegative() != b.IsNegative();
  if ((ca == C::kZero && cb == C::kZero) || (ca == C::kInfinity && cb == C::kInfinity)) {
    raised |= kFaultInvalid;
    return kIndefinite;
  }
  if (cb == C::kZero) {  // ranks above a denormal operand
    if (ca != C::kInfinity) raised |= kFaultZeroDivide;
    return IntoExtended::Infinity(negative);
  }
  if (IsDenormalClass(ca) || IsDenormalClass(cb)) {
    raised |= kFaultDenormal;
    if (!Masked(masks, kFaultDenormal)) return IntoExtended::Zero(negative);
  }
  if (ca == C::kInfinity) return IntoExtended::Infinity(negative);
  if (ca == C::kZero || cb == C::kInfinity) return IntoExtended::Zero(negative);
  return DivideUnpacked(Unpack(a), Unpack(b), masks, raised);
}

Extended LoadOtherDouble(std::uint64_t bits, FaultFlags& raised) {
  using F = DoubleFormat;
  const bool negative = (bits & F::kSignBit) != 0;
  const auto sign = static_cast<std::uint16_t>(negative ? Extended::kSignBit : 0);
  const std::uint64_t fraction = bits & F::kFraction;
  if ((bits & F::kInfinity) == 0) {  // zero or subnormal
    if (fraction == 0) return IntoExtended::Zero(negative);
    raised |= kFaultDenormal;
    const int shift = std::countl_zero(fraction);
    // fraction * 2^-1074, normalised: its top bit at 63 - shift.
    return Extended(
        static_cast<std::uint16_t>(sign | (Extended::kExponentBias + 63 - shift - 1074)),
        fraction << shift);
  }
  std::uint64_t significand = Extended::kIntegerBit | fraction << (64 - F::kDigits);
  if (fraction != 0 && (significand & Extended::kQuietBit) == 0) {
    raised |= kFaultInvalid;
    significand |= Extended::kQuietBit;
  }
  return Extended(static_cast<std::uint16_t>(sign | Extended::kMaxExponentField), significand);
}

double StoreOtherClasses(Extended value, FaultFlags masks, FaultFlags& raised) {
  using F = DoubleFormat;
  const bool negative = value.IsNegative();
  switch (value.Classify()) {
    case C::kZero:
      return IntoDouble::Zero(negative);
    case C::kInfinity:
      return IntoDouble::Infinity(negative);
    case C::kSignalingNaN:
      raised |= kFaultInvalid;
      [[fallthrough]];
    case C::kQuietNaN:
      return BitCast<double>(
          IntoDouble::Sign(negative) | F::kInfinity |
          ((value.Significand() | Extended::kQuietBit) >> (64 - F::kDigits) & F::kFraction));
    case C::kUnsupported:
      raised |= kFaultInvalid;
      return BitCast<double>(F::kIndefinite);
    default: {  // normal, denormal or pseudo-denormal
      const Unpacked x = Unpack(value);
      return Round<IntoDouble>(x.negative, x.field - kExtendedToDoubleBias, x.significand, 0, masks,
                               raised);
    }
  }
}

}  // namespace detail

Extended RoundToInteger(Extended value, FaultFlags& raised) {
  switch (value.Classify()) {
    case C::kNormal:
      break;
    case C::kSignalingNaN:
      raised |= kFaultInvalid;
      return Quiet(value);
    case C::kUnsupported:
      raised |= kFaultInvalid;
      return kIndefinite;
    case C::kDenormal:
    case C::kPseudoDenormal:
      raised |= kFaultDenormal | kFaultInexact;  // far below one half
      return IntoExtended::Zero(value.IsNegative());
    default:  // zeros, infinities and quiet NaNs stay as they are
      return value;
  }
  const int exponent = value.ExponentField() - Extended::kExponentBias;
  if (exponent >= 63) return value;  // no fraction bits
  const bool negative = value.IsNegative();
  // The whole part, rounded by the funnel's core with the fraction bits dropped: below one
  // only what lies above one half goes up to one, since one half itself is a tie to the even 0.
  // An exact value is its own whole number.
  FaultFlags inexact = 0;
  const std::uint64_t whole = RoundOffBits(value.Significand(), 0, 63 - exponent, inexact);
  if (inexact == 0) return value;
  raised |= inexact;
  return whole == 0 ? IntoExtended::Zero(negative) : FromInteger(negative, whole);
}

namespace {

// Orders two values that are zeros, infinities or finite, by sign and then by exponent field
// and significand, which order magnitudes like whole numbers.
constexpr Ordering CompareOrdered(bool aNegative, int aField, std::uint64_t aSignificand,
                                  bool bNegative, int bField, std::uint64_t bSignificand) {
  if (aNegative != bNegative) return aNegative ? Ordering::kLess : Ordering::kGreater;
  if (aField == bField && aSignificand == bSignificand) return Ordering::kEqual;
  const bool aLarger = aField != bField ? aField > bField : aSignificand > bSignificand;
  return aLarger != aNegative ? Ordering::kGreater : Ordering::kLess;
}

}  // namespace

Ordering Compare(Extended a, Extended b, FaultFlags& raised) {
  const C ca = a.Classify(), cb = b.Classify();
  if (IsNaNOrUnsupportedClass(ca) || IsNaNOrUnsupportedClass(cb)) {
    raised |= kFaultInvalid;
    return Ordering::kUnordered;
  }
  if (IsDenormalClass(ca) || IsDenormalClass(cb)) raised |= kFaultDenormal;
  // A pseudo-denormal is read as the field-1 value it equals; zeros have no sign here.
  auto field = [](Extended x, C c) { return c == C::kPseudoDenormal ? 1 : x.ExponentField(); };
  return CompareOrdered(a.IsNegative() && ca != C::kZero, field(a, ca), a.Significand(),
                        b.IsNegative() && cb != C::kZero, field(b, cb), b.Significand());
}

}  // namespace calc::x87
