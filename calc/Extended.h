// The 80-bit extended value of the x87 unit, done in software so that every CPU and compiler
// gives the same bits: a sign bit, a 15-bit exponent field (bias 16383) and a 64-bit
// significand with an explicit integer bit.
//
// The operations in namespace x87 are the raw instructions: each computes exactly what the
// x87 unit computes with precision control at 64 bits and rounding to nearest (ties to even),
// and ORs the faults it raises into `raised`. Where the unit's result depends on whether a
// fault is masked (underflow is signalled on tininess alone when it is unmasked), `masks`
// holds the mask bits 0-5 of the control word. When a raised fault is unmasked the unit
// delivers no result; the value returned is then meaningless and the caller must drop it.
// The checked forms that apply the arithmetic mode are in ArithmeticMode.h.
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

class Extended {
 public:
  static constexpr std::uint16_t kExponentBias = 16383;
  static constexpr std::uint16_t kMaxExponentField = 0x7FFF;
  static constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;

  // Positive zero.
  constexpr Extended() = default;
  // The raw 80 bits: sign and exponent field in `signExponent` (sign in bit 15), significand
  // with its explicit integer bit in bit 63.
  constexpr Extended(std::uint16_t signExponent, std::uint64_t significand)
      : significand_(significand), signExponent_(signExponent) {}

  constexpr std::uint16_t SignExponent() const { return signExponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr bool IsNegative() const { return (signExponent_ & 0x8000) != 0; }
  constexpr std::uint16_t ExponentField() const { return signExponent_ & 0x7FFF; }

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
  return (fraction & 0x4000000000000000u) != 0 ? Class::kQuietNaN : Class::kSignalingNaN;
}

// The quiet NaN that the x87 unit delivers for a masked invalid operation ("indefinite").
inline constexpr Extended kIndefinite{0xFFFF, 0xC000000000000000u};

enum class Ordering { kLess, kEqual, kGreater, kUnordered };

namespace x87 {

// FILD: a whole number of magnitude below 2^64 with its sign, exactly. Raises nothing.
Extended FromInteger(bool negative, std::uint64_t magnitude);
Extended FromInt64(std::int64_t value);

// FLD m64: exact. A subnormal double raises the denormal-operand fault; a signalling NaN
// raises invalid and becomes quiet.
Extended FromDouble(double value, FaultFlags& raised);

// FST m64: rounds to 53 bits, to nearest, ties to even, on the subnormal grid below the
// normal range. Overflow gives an infinity when masked. NaNs keep their sign and the top
// bits of their fraction; a signalling NaN raises invalid and becomes quiet.
double ToDouble(Extended value, FaultFlags masks, FaultFlags& raised);

// FMUL and FDIV, rounded to a 64-bit significand.
Extended Multiply(Extended a, Extended b, FaultFlags masks, FaultFlags& raised);
Extended Divide(Extended dividend, Extended divisor, FaultFlags masks, FaultFlags& raised);

// FRNDINT under rounding to nearest: the nearest whole number, ties to even, sign kept.
Extended RoundToInteger(Extended value, FaultFlags& raised);

// FCOM: a NaN or unsupported operand raises invalid and compares unordered; a denormal
// operand raises the denormal fault. -0 equals +0.
Ordering Compare(Extended a, Extended b, FaultFlags& raised);

}  // namespace x87
}  // namespace calc
