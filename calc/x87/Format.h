// The facts of the two floating-point formats the arithmetic unit works in, defined once for
// every file of the core: the 80-bit extended value of the x87 unit (a sign bit, a 15-bit
// exponent field with bias 16383 and a 64-bit significand with an explicit integer bit), the
// classes of its encodings, the 64-bit double it stores into, and the fault flags.
#pragma once

#include <cstdint>

namespace calc {

// Fault flags, in the bit layout of the x87 status word (and of the control word's masks).
using FaultFlags = std::uint8_t;
inline constexpr FaultFlags kFaultInvalid = 0x01;
inline constexpr FaultFlags kFaultDenormal = 0x02;
inline constexpr FaultFlags kFaultZeroDivide = 0x04;
inline constexpr FaultFlags kFaultOverflow = 0x08;
inline constexpr FaultFlags kFaultUnderflow = 0x10;
inline constexpr FaultFlags kFaultInexact = 0x20;
inline constexpr FaultFlags kAllFaults = 0x3F;

constexpr bool Masked(FaultFlags masks, FaultFlags fault) {
  return (masks & fault) != 0;
}

class Extended {
 public:
  static constexpr int kDigits = 64;  // significand bits, the integer bit included
  static constexpr int kExponentBias = 16383;
  static constexpr std::uint16_t kMaxExponentField = 0x7FFF;  // infinities and NaNs
  static constexpr int kMaxFiniteField = kMaxExponentField - 1;
  static constexpr std::uint16_t kSignBit = 0x8000;
  static constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;
  static constexpr std::uint64_t kQuietBit = 0x4000000000000000u;

  // Positive zero.
  constexpr Extended() = default;
  // The raw 80 bits: sign and exponent field in `signExponent` (sign in bit 15), significand
  // with its explicit integer bit in bit 63.
  constexpr Extended(std::uint16_t signExponent, std::uint64_t significand)
      : significand_(significand), signExponent_(signExponent) {}

  constexpr std::uint16_t SignExponent() const { return signExponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr bool IsNegative() const { return (signExponent_ & kSignBit) != 0; }
  constexpr std::uint16_t ExponentField() const { return signExponent_ & kMaxExponentField; }
  constexpr Extended Magnitude() const { return Extended(ExponentField(), significand_); }

  enum class Class {
    kZero,            // exponent 0, significand 0
    kDenormal,        // exponent 0, integer bit clear, significand nonzero
    kPseudoDenormal,  // exponent 0, integer bit set: read as exponent 1, a denormal operand
    kNormal,          // exponent 1..0x7FFE, integer bit set
    kInfinity,        // exponent 0x7FFF, significand exactly the integer bit
    kQuietNaN,        // exponent 0x7FFF, integer bit and bit 62 set
    kSignalingNaN,    // exponent 0x7FFF, integer bit set, bit 62 clear, fraction nonzero
    kUnsupported,     // unnormals, pseudo-infinities, pseudo-NaNs: invalid operands
  };
  constexpr Class Classify() const;

  // The common case of every instruction, tested without classifying (and in one branch).
  constexpr bool IsNormal() const {
    return (static_cast<std::uint16_t>(ExponentField() - 1) < kMaxFiniteField) &
           ((significand_ & kIntegerBit) != 0);
  }
  constexpr bool IsZero() const { return Classify() == Class::kZero; }
  constexpr bool IsFinite() const { return ExponentField() != kMaxExponentField; }

  friend constexpr bool operator==(const Extended&, const Extended&) = default;  // same bits

 private:
  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

constexpr Extended::Class Extended::Classify() const {
  const std::uint16_t exponent = ExponentField();
  const bool integerBit = (significand_ & kIntegerBit) != 0;
  if (exponent == 0) {
    if (significand_ == 0) return Class::kZero;
    return integerBit ? Class::kPseudoDenormal : Class::kDenormal;
  }
  if (!integerBit) return Class::kUnsupported;
  if (exponent != kMaxExponentField) return Class::kNormal;
  const std::uint64_t fraction = significand_ & ~kIntegerBit;
  if (fraction == 0) return Class::kInfinity;
  return (fraction & kQuietBit) != 0 ? Class::kQuietNaN : Class::kSignalingNaN;
}

constexpr bool IsDenormalClass(Extended::Class c) {
  return c == Extended::Class::kDenormal || c == Extended::Class::kPseudoDenormal;
}
constexpr bool IsNaNOrUnsupportedClass(Extended::Class c) {
  return c == Extended::Class::kQuietNaN || c == Extended::Class::kSignalingNaN ||
         c == Extended::Class::kUnsupported;
}

// The quiet NaN that the x87 unit delivers for a masked invalid operation ("indefinite").
inline constexpr Extended kIndefinite{0xFFFF, 0xC000000000000000u};

// The 64-bit double, handled as its bits: the host's floating point is never used.
struct DoubleFormat {
  static constexpr int kDigits = 53;  // the hidden integer bit included
  static constexpr int kExponentBias = 1023;
  static constexpr int kMaxExponentField = 0x7FF;
  static constexpr int kMaxFiniteField = kMaxExponentField - 1;
  static constexpr int kFractionBits = kDigits - 1;
  static constexpr std::uint64_t kFraction = (std::uint64_t{1} << kFractionBits) - 1;
  static constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kInfinity = std::uint64_t{kMaxExponentField} << kFractionBits;
  static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << (kFractionBits - 1);
  static constexpr std::uint64_t kIndefinite = kSignBit | kInfinity | kQuietBit;
};

// The two exponent biases apart: an extended exponent field minus this is the double's.
inline constexpr int kExtendedToDoubleBias = Extended::kExponentBias - DoubleFormat::kExponentBias;

}  // namespace calc
