// A slow, plain model of the number text and of the x87 instructions it is built from, kept
// beside the core as its judge. Every value is handled as an exact fraction of big whole
// numbers and rounded once, by long division, at the end of each instruction; powers of ten
// and the decimal exponent come from exact whole numbers too. Nothing here is shared with the
// core: speed is traded for being obviously right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/x87/Extended.h"

namespace calc::slow {

// A whole number of any size: 32-bit limbs, least significant first, no leading zero limb.
class BigNat {
 public:
  BigNat() = default;
  explicit BigNat(std::uint64_t value);

  bool IsZero() const { return limbs_.empty(); }
  // The number of bits up to and including the highest set bit; 0 for zero.
  int BitLength() const;
  bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }
  // The low 64 bits.
  std::uint64_t Low64() const;

  BigNat ShiftedLeft(int bits) const;
  void MultiplySmall(std::uint32_t factor);
  void AddSmall(std::uint32_t addend);
  // this -= smaller; `smaller` must not exceed this.
  void Subtract(const BigNat& smaller);

  friend BigNat operator*(const BigNat& a, const BigNat& b);
  // -1, 0 or 1.
  friend int Compare(const BigNat& a, const BigNat& b);

  // Quotient and remainder by schoolbook shift and subtract, one quotient bit per pass: cheap
  // only when the quotient is short, which is all that rounding ever needs.
  struct Division;
  static Division DivMod(const BigNat& dividend, const BigNat& divisor);

 private:
  void Trim();
  void HalveInPlace();
  std::vector<std::uint32_t> limbs_;
};

int Compare(const BigNat& a, const BigNat& b);

struct BigNat::Division {
  BigNat quotient;
  BigNat remainder;
};

// 10^n as a whole number, n >= 0 (kept once made).
const BigNat& PowerOfTen(int n);

// A positive exact value: numerator / denominator * 2^exponent.
struct Exact {
  BigNat numerator;
  BigNat denominator;
  int exponent = 0;
};

// An instruction's result and the faults it raised. When a raised fault is unmasked the
// unit delivers nothing, and `value` means nothing.
struct Result {
  Extended value;
  FaultFlags raised = 0;
};
struct DoubleResult {
  std::uint64_t bits = 0;
  FaultFlags raised = 0;
};
struct CompareResult {
  Ordering order = Ordering::kUnordered;
  FaultFlags raised = 0;
};

// The x87 instructions with precision control at 64 bits and rounding to nearest, ties to
// even; `masks` are the control word's bits 0-5 (1 = silent).
Result Multiply(Extended a, Extended b, FaultFlags masks);             // FMUL
Result Divide(Extended dividend, Extended divisor, FaultFlags masks);  // FDIV
DoubleResult ToDouble(Extended value, FaultFlags masks);               // FST m64
Result RoundToInteger(Extended value);                                 // FRNDINT
CompareResult Compare(Extended a, Extended b);                         // FCOM

// The extended value nearest to `negative` `value`, as a masked instruction delivers it
// (the subnormal grid below the normal range); the value must stay below 2^16384.
Extended NearestExtended(bool negative, const Exact& value);
// The extended value nearest to 10^n, for any n of the extended range.
Extended NearestPowerOfTen(int n);
// D with 10^(D-1) <= |x| < 10^D, for a finite nonzero value (denormals and unnormals too).
int DecimalExponent(Extended x);

// What NumberToText does under `masks`: the text, or the class of the error it ends with,
// and the sticky fault flags it leaves behind when it succeeds.
enum class Outcome { kText, kInvalidOp, kZeroDivide, kOverflow, kUnderflow };
struct TextResult {
  Outcome outcome = Outcome::kText;
  std::string text;
  FaultFlags sticky = 0;
};
TextResult NumberToText(Extended value, FaultFlags masks, char mark);

}  // namespace calc::slow
