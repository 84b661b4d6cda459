#include "tests/calc/SlowReference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace calc::slow {

// ---- Whole numbers ------------------------------------------------------------------------

BigNat::BigNat(std::uint64_t value) {
  for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
}

int BigNat::BitLength() const {
  if (limbs_.empty()) return 0;
  return static_cast<int>(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
}

std::uint64_t BigNat::Low64() const {
  std::uint64_t result = 0;
  for (std::size_t i = std::min<std::size_t>(limbs_.size(), 2); i-- > 0;)
    result = (result << 32) | limbs_[i];
  return result;
}

BigNat BigNat::ShiftedLeft(int bits) const {
  if (limbs_.empty()) return {};
  const std::size_t whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  BigNat result;
  result.limbs_.assign(whole + limbs_.size() + 1, 0);
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t moved = std::uint64_t{limbs_[i]} << part;
    result.limbs_[whole + i] |= static_cast<std::uint32_t>(moved);
    result.limbs_[whole + i + 1] |= static_cast<std::uint32_t>(moved >> 32);
  }
  result.Trim();
  return result;
}

void BigNat::MultiplySmall(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

void BigNat::AddSmall(std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; carry != 0; ++i) {
    if (i == limbs_.size()) limbs_.push_back(0);
    const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
}

void BigNat::Subtract(const BigNat& smaller) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t difference = std::int64_t{limbs_[i]} - borrow;
    if (i < smaller.limbs_.size()) difference -= smaller.limbs_[i];
    borrow = difference < 0 ? 1 : 0;
    limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
  }
  Trim();
}

BigNat operator*(const BigNat& a, const BigNat& b) {
  BigNat result;
  if (a.IsZero() || b.IsZero()) return result;
  result.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      const std::uint64_t sum =
          std::uint64_t{a.limbs_[i]} * b.limbs_[j] + result.limbs_[i + j] + carry;
      result.limbs_[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    result.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  result.Trim();
  return result;
}

int Compare(const BigNat& a, const BigNat& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  return 0;
}

BigNat::Division BigNat::DivMod(const BigNat& dividend, const BigNat& divisor) {
  if (divisor.IsZero()) throw std::logic_error("division by zero");
  Division result{{}, dividend};
  const int quotientBits = dividend.BitLength() - divisor.BitLength();
  if (quotientBits < 0) return result;
  result.quotient.limbs_.assign(static_cast<std::size_t>(quotientBits / 32) + 1, 0);
  BigNat part = divisor.ShiftedLeft(quotientBits);  // divisor * 2^bit, bit by bit downwards
  for (int bit = quotientBits; bit >= 0; --bit, part.HalveInPlace()) {
    if (Compare(result.remainder, part) < 0) continue;
    result.remainder.Subtract(part);
    result.quotient.limbs_[static_cast<std::size_t>(bit / 32)] |= std::uint32_t{1} << (bit % 32);
  }
  result.quotient.Trim();
  return result;
}

void BigNat::HalveInPlace() {
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
    limbs_[i] = (limbs_[i] >> 1) | (high << 31);
  }
  Trim();
}

void BigNat::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

const BigNat& PowerOfTen(int n) {
  static std::vector<BigNat> powers{BigNat(1)};
  while (static_cast<int>(powers.size()) <= n) {
    BigNat next = powers.back();
    next.MultiplySmall(10);
    powers.push_back(std::move(next));
  }
  return powers[static_cast<std::size_t>(n)];
}

// ---- Rounding an exact value --------------------------------------------------------------

namespace {

// The two binary formats: significand bits, the exponent of the smallest normal value and
// the largest one, and the weight of the last bit of the smallest subnormal.
struct Format {
  int digits;
  int minExponent;
  int maxExponent;
  int gridExponent;
};
constexpr Format kExtendedFormat{64, -16382, 16383, -16382 - 63};
constexpr Format kDoubleFormat{53, -1022, 1023, -1022 - 52};

constexpr int kExtendedBias = 16383;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;
constexpr std::uint64_t kQuietBit = 0x4000000000000000u;

// t with 2^t <= value < 2^(t+1).
int FloorLog2(const Exact& value) {
  int t = value.numerator.BitLength() - value.denominator.BitLength();
  const bool below = t >= 0 ? Compare(value.numerator, value.denominator.ShiftedLeft(t)) < 0
                            : Compare(value.numerator.ShiftedLeft(-t), value.denominator) < 0;
  if (below) --t;
  return t + value.exponent;
}

// The value as a whole number of units of 2^lsb, rounded to nearest, ties to even.
struct GridRounding {
  BigNat units;
  bool inexact;
};
GridRounding RoundOnGrid(const Exact& value, int lsb) {
  const int shift = value.exponent - lsb;
  const BigNat numerator = shift >= 0 ? value.numerator.ShiftedLeft(shift) : value.numerator;
  const BigNat denominator = shift >= 0 ? value.denominator : value.denominator.ShiftedLeft(-shift);
  BigNat::Division division = BigNat::DivMod(numerator, denominator);
  const int half = Compare(division.remainder.ShiftedLeft(1), denominator);
  if (half > 0 || (half == 0 && division.quotient.IsOdd())) division.quotient.AddSmall(1);
  return {std::move(division.quotient), !division.remainder.IsZero()};
}

// The value rounded to `digits` significant bits with an unbounded exponent: significand in
// [2^(digits-1), 2^digits), times 2^lsb.
struct BitsRounding {
  std::uint64_t significand;
  int lsb;
  bool inexact;
};
BitsRounding RoundToBits(const Exact& value, int digits) {
  int lsb = FloorLog2(value) - (digits - 1);
  const GridRounding rounded = RoundOnGrid(value, lsb);
  // Rounding up can carry into one bit more, 2^digits exactly: that is 2^(digits-1) units of
  // the next place.
  if (rounded.units.BitLength() > digits)
    return {std::uint64_t{1} << (digits - 1), lsb + 1, rounded.inexact};
  return {rounded.units.Low64(), lsb, rounded.inexact};
}

// Where a rounded result lands in a format: normal, too large, or tiny.
enum class Range { kNormal, kOverflow, kTiny };
Range RangeOf(const BitsRounding& rounded, const Format& format) {
  const int top = rounded.lsb + format.digits - 1;
  if (top > format.maxExponent) return Range::kOverflow;
  if (top < format.minExponent) return Range::kTiny;
  return Range::kNormal;
}

Extended MakeExtended(bool negative, int field, std::uint64_t significand) {
  return Extended(static_cast<std::uint16_t>((negative ? kSignBit : 0) | field), significand);
}

Extended Infinity(bool negative) {
  return MakeExtended(negative, 0x7FFF, kIntegerBit);
}
Extended Zero(bool negative) {
  return MakeExtended(negative, 0, 0);
}

// The result of an instruction whose exact value is `negative` `value` (nonzero).
Result FinishExtended(bool negative, const Exact& value, FaultFlags masks) {
  const BitsRounding rounded = RoundToBits(value, kExtendedFormat.digits);
  const FaultFlags inexact = rounded.inexact ? kFaultInexact : 0;
  switch (RangeOf(rounded, kExtendedFormat)) {
    case Range::kOverflow:
      if ((masks & kFaultOverflow) != 0)
        return {Infinity(negative), kFaultOverflow | kFaultInexact};
      return {Extended(), static_cast<FaultFlags>(kFaultOverflow | inexact)};
    case Range::kTiny: {
      if ((masks & kFaultUnderflow) == 0)
        return {Extended(), static_cast<FaultFlags>(kFaultUnderflow | inexact)};
      const GridRounding onGrid = RoundOnGrid(value, kExtendedFormat.gridExponent);
      const std::uint64_t units = onGrid.units.Low64();
      // A value that rounds up to the smallest normal one takes its exponent field.
      const Extended result = MakeExtended(negative, (units & kIntegerBit) != 0 ? 1 : 0, units);
      return {result, onGrid.inexact ? static_cast<FaultFlags>(kFaultUnderflow | kFaultInexact)
                                     : FaultFlags{0}};
    }
    case Range::kNormal:
      break;
  }
  const int field = rounded.lsb + kExtendedFormat.digits - 1 + kExtendedBias;
  return {MakeExtended(negative, field, rounded.significand), inexact};
}

constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kDoubleQuietBit = std::uint64_t{1} << 51;

DoubleResult FinishDouble(bool negative, const Exact& value, FaultFlags masks) {
  const std::uint64_t sign = negative ? kDoubleSign : 0;
  const BitsRounding rounded = RoundToBits(value, kDoubleFormat.digits);
  switch (RangeOf(rounded, kDoubleFormat)) {
    case Range::kOverflow:
      if ((masks & kFaultOverflow) != 0)
        return {sign | kDoubleInfinity, kFaultOverflow | kFaultInexact};
      return {0, kFaultOverflow};
    case Range::kTiny: {
      if ((masks & kFaultUnderflow) == 0) return {0, kFaultUnderflow};
      // Units of the smallest subnormal are the bits of the double; 2^52 units are the
      // smallest normal one.
      const GridRounding onGrid = RoundOnGrid(value, kDoubleFormat.gridExponent);
      return {sign | onGrid.units.Low64(),
              onGrid.inexact ? static_cast<FaultFlags>(kFaultUnderflow | kFaultInexact)
                             : FaultFlags{0}};
    }
    case Range::kNormal:
      break;
  }
  const auto field = static_cast<std::uint64_t>(rounded.lsb + kDoubleFormat.digits - 1 + 1023);
  return {sign | (field << 52) | (rounded.significand & kDoubleFraction),
          rounded.inexact ? kFaultInexact : FaultFlags{0}};
}

// ---- Operands -----------------------------------------------------------------------------

using Class = Extended::Class;

// An operand as the unit reads it: its class, sign and, when finite, significand * 2^exponent.
// A field of 0 weighs as a field of 1.
struct Operand {
  Class kind;
  bool negative;
  std::uint64_t significand;
  int exponent;

  explicit Operand(Extended x)
      : kind(x.Classify()),
        negative(x.IsNegative()),
        significand(x.Significand()),
        exponent(std::max<int>(x.ExponentField(), 1) - kExtendedBias - 63) {}

  bool IsNaN() const { return kind == Class::kQuietNaN || kind == Class::kSignalingNaN; }
  bool IsDenormal() const { return kind == Class::kDenormal || kind == Class::kPseudoDenormal; }
  bool IsInfinity() const { return kind == Class::kInfinity; }
  bool IsZero() const { return kind == Class::kZero; }
  Exact Value() const { return {BigNat(significand), BigNat(1), exponent}; }
};

Extended Quiet(Extended nan) {
  return Extended(nan.SignExponent(), nan.Significand() | kQuietBit);
}

const Result kInvalid{kIndefinite, kFaultInvalid};

// One of the operands at least is a NaN, and neither is unsupported.
Result PropagateNaN(Extended a, Extended b) {
  const Operand first(a), second(b);
  const FaultFlags raised =
      first.kind == Class::kSignalingNaN || second.kind == Class::kSignalingNaN ? kFaultInvalid : 0;
  if (!second.IsNaN()) return {Quiet(a), raised};
  if (!first.IsNaN()) return {Quiet(b), raised};
  if (first.significand != second.significand)
    return {Quiet(first.significand > second.significand ? a : b), raised};
  return {Quiet(first.negative ? b : a), raised};
}

}  // namespace

// ---- The instructions ---------------------------------------------------------------------

Result Multiply(Extended a, Extended b, FaultFlags masks) {
  const Operand x(a), y(b);
  if (x.kind == Class::kUnsupported || y.kind == Class::kUnsupported) return kInvalid;
  if (x.IsNaN() || y.IsNaN()) return PropagateNaN(a, b);
  if ((x.IsZero() && y.IsInfinity()) || (x.IsInfinity() && y.IsZero())) return kInvalid;
  FaultFlags raised = 0;
  if (x.IsDenormal() || y.IsDenormal()) {
    raised = kFaultDenormal;
    if ((masks & kFaultDenormal) == 0) return {Extended(), raised};
  }
  const bool negative = x.negative != y.negative;
  if (x.IsInfinity() || y.IsInfinity()) return {Infinity(negative), raised};
  if (x.IsZero() || y.IsZero()) return {Zero(negative), raised};
  const Exact product{BigNat(x.significand) * BigNat(y.significand), BigNat(1),
                      x.exponent + y.exponent};
  Result result = FinishExtended(negative, product, masks);
  result.raised |= raised;
  return result;
}

Result Divide(Extended dividend, Extended divisor, FaultFlags masks) {
  const Operand x(dividend), y(divisor);
  if (x.kind == Class::kUnsupported || y.kind == Class::kUnsupported) return kInvalid;
  if (x.IsNaN() || y.IsNaN()) return PropagateNaN(dividend, divisor);
  if ((x.IsZero() && y.IsZero()) || (x.IsInfinity() && y.IsInfinity())) return kInvalid;
  const bool negative = x.negative != y.negative;
  if (y.IsZero()) {
    // A finite dividend, denormal or not, divided by zero is the zero-divide fault alone.
    if (x.IsInfinity()) return {Infinity(negative), 0};
    return {Infinity(negative), kFaultZeroDivide};
  }
  FaultFlags raised = 0;
  if (x.IsDenormal() || y.IsDenormal()) {
    raised = kFaultDenormal;
    if ((masks & kFaultDenormal) == 0) return {Extended(), raised};
  }
  if (x.IsInfinity()) return {Infinity(negative), raised};
  if (x.IsZero() || y.IsInfinity()) return {Zero(negative), raised};
  const Exact quotient{BigNat(x.significand), BigNat(y.significand), x.exponent - y.exponent};
  Result result = FinishExtended(negative, quotient, masks);
  result.raised |= raised;
  return result;
}

DoubleResult ToDouble(Extended value, FaultFlags masks) {
  const Operand x(value);
  const std::uint64_t sign = x.negative ? kDoubleSign : 0;
  switch (x.kind) {
    case Class::kUnsupported:
      return {kDoubleSign | kDoubleInfinity | kDoubleQuietBit, kFaultInvalid};
    case Class::kQuietNaN:
    case Class::kSignalingNaN:
      // The top 52 of the 63 fraction bits; the quiet bit is the top one of both.
      return {sign | kDoubleInfinity | kDoubleQuietBit | ((x.significand >> 11) & kDoubleFraction),
              x.kind == Class::kSignalingNaN ? kFaultInvalid : FaultFlags{0}};
    case Class::kInfinity:
      return {sign | kDoubleInfinity, 0};
    case Class::kZero:
      return {sign, 0};
    case Class::kDenormal:
    case Class::kPseudoDenormal:
    case Class::kNormal:
      break;
  }
  return FinishDouble(x.negative, x.Value(), masks);
}

Result RoundToInteger(Extended value) {
  const Operand x(value);
  switch (x.kind) {
    case Class::kUnsupported:
      return kInvalid;
    case Class::kSignalingNaN:
      return {Quiet(value), kFaultInvalid};
    case Class::kQuietNaN:
    case Class::kInfinity:
    case Class::kZero:
      return {value, 0};
    case Class::kDenormal:
    case Class::kPseudoDenormal:
      return {Zero(x.negative), kFaultDenormal | kFaultInexact};
    case Class::kNormal:
      break;
  }
  if (x.exponent >= 0) return {value, 0};  // no fraction bits
  const GridRounding whole = RoundOnGrid(x.Value(), 0);
  const FaultFlags raised = whole.inexact ? kFaultInexact : 0;
  if (whole.units.IsZero()) return {Zero(x.negative), raised};
  const BitsRounding exact = RoundToBits({whole.units, BigNat(1), 0}, kExtendedFormat.digits);
  const int field = exact.lsb + kExtendedFormat.digits - 1 + kExtendedBias;
  return {MakeExtended(x.negative, field, exact.significand), raised};
}

CompareResult Compare(Extended a, Extended b) {
  const Operand x(a), y(b);
  const auto unusable = [](const Operand& o) { return o.IsNaN() || o.kind == Class::kUnsupported; };
  if (unusable(x) || unusable(y)) return {Ordering::kUnordered, kFaultInvalid};
  const FaultFlags raised = x.IsDenormal() || y.IsDenormal() ? kFaultDenormal : 0;
  // -1, 0 or 1 for the sign, zeros of either sign counting as 0.
  const auto signum = [](const Operand& o) { return o.IsZero() ? 0 : o.negative ? -1 : 1; };
  int order = signum(x) - signum(y);
  if (order == 0 && signum(x) != 0) {
    // Same sign: the larger magnitude is further from zero. Infinities outrank finite values.
    int magnitude = 0;
    if (x.IsInfinity() || y.IsInfinity()) {
      magnitude = int{x.IsInfinity()} - int{y.IsInfinity()};
    } else {
      const int common = std::min(x.exponent, y.exponent);
      magnitude = slow::Compare(BigNat(x.significand).ShiftedLeft(x.exponent - common),
                                BigNat(y.significand).ShiftedLeft(y.exponent - common));
    }
    order = signum(x) * magnitude;
  }
  const Ordering ordering = order < 0   ? Ordering::kLess
                            : order > 0 ? Ordering::kGreater
                                        : Ordering::kEqual;
  return {ordering, raised};
}

// ---- Powers of ten and the decimal exponent -----------------------------------------------

Extended NearestExtended(bool negative, const Exact& value) {
  return FinishExtended(negative, value, kAllFaults).value;
}

Extended NearestPowerOfTen(int n) {
  if (n >= 0) return NearestExtended(false, {PowerOfTen(n), BigNat(1), 0});
  return NearestExtended(false, {BigNat(1), PowerOfTen(-n), 0});
}

namespace {

// |x| < 10^n, exactly: significand * 2^exponent against 10^n, both sides made whole.
bool BelowPowerOfTen(const Operand& x, int n) {
  const BigNat left =
      (BigNat(x.significand) * PowerOfTen(std::max(-n, 0))).ShiftedLeft(std::max(x.exponent, 0));
  const BigNat right = PowerOfTen(std::max(n, 0)).ShiftedLeft(std::max(-x.exponent, 0));
  return Compare(left, right) < 0;
}

}  // namespace

int DecimalExponent(Extended x) {
  const Operand magnitude(x);
  if (magnitude.significand == 0) throw std::logic_error("no decimal exponent for zero");
  // A first guess from the position of the leading bit; the exact tests settle it.
  const int leadingBit = magnitude.exponent + std::bit_width(magnitude.significand) - 1;
  int d = static_cast<int>(std::floor(leadingBit * 0.30102999566398120)) + 1;
  while (!BelowPowerOfTen(magnitude, d)) ++d;
  while (BelowPowerOfTen(magnitude, d - 1)) --d;
  return d;
}

// ---- The number text ----------------------------------------------------------------------

namespace {

// The error class of the fault that is reported first when one step raises several.
Outcome ErrorForFaults(FaultFlags reported) {
  struct Report {
    FaultFlags fault;
    Outcome error;
  };
  static constexpr Report kReports[] = {
      {kFaultInvalid, Outcome::kInvalidOp},   {kFaultZeroDivide, Outcome::kZeroDivide},
      {kFaultDenormal, Outcome::kUnderflow},  {kFaultOverflow, Outcome::kOverflow},
      {kFaultUnderflow, Outcome::kUnderflow}, {kFaultInexact, Outcome::kInvalidOp},
  };
  for (const Report& report : kReports)
    if ((reported & report.fault) != 0) return report.error;
  throw std::logic_error("no fault reported");
}

int FloorDivide(int numerator, int denominator) {
  const int quotient = numerator / denominator;
  return numerator % denominator != 0 && (numerator < 0) != (denominator < 0) ? quotient - 1
                                                                              : quotient;
}

// The factors of the scaling step are made once each; 10^4608 is the largest.
Extended ScalingFactor(int n) {
  static std::vector<Extended> factors(5120);
  static std::vector<bool> made(5120, false);
  const auto index = static_cast<std::size_t>(n);
  if (!made[index]) {
    factors[index] = NearestPowerOfTen(n);
    made[index] = true;
  }
  return factors[index];
}

// The decimal form's digits, rounded to 15 and stripped of trailing zeros, and its exponent.
struct Digits {
  std::string digits;
  int exponent;
};
Digits RoundToFifteen(std::string digits, int exponent) {
  const bool up = digits.size() > 15 && digits[15] >= '5';
  digits.resize(std::min<std::size_t>(digits.size(), 15));
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits = "1";
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

std::string Layout(bool negative, const Digits& form, char mark) {
  const std::string& d = form.digits;
  const int n = static_cast<int>(d.size());
  const int e = form.exponent;
  std::string text = negative ? "-" : "";
  if (e >= 1 && e <= 15) {
    if (n <= e) {
      text += d + std::string(static_cast<std::size_t>(e - n), '0');
    } else {
      text +=
          d.substr(0, static_cast<std::size_t>(e)) + mark + d.substr(static_cast<std::size_t>(e));
    }
  } else if (e >= -3 && e <= 0) {
    text += std::string("0") + mark + std::string(static_cast<std::size_t>(-e), '0') + d;
  } else {
    text += d.substr(0, 1);
    if (n > 1) text += mark + d.substr(1);
    text += "E" + std::to_string(e - 1);
  }
  return text;
}

}  // namespace

TextResult NumberToText(Extended value, FaultFlags masks, char mark) {
  TextResult result;
  const int field = value.ExponentField();
  const std::uint64_t significand = value.Significand();
  if (field == 0x7FFF) {
    // No arithmetic here: the fraction alone tells an infinity from a NaN.
    if ((significand & ~kIntegerBit) == 0)
      result.text = value.IsNegative() ? "-INF" : "INF";
    else
      result.text = "NAN";
    return result;
  }
  if (field == 0 && significand == 0) {
    result.text = "0";
    return result;
  }

  // Each step's faults: a reported one ends the conversion with its error.
  const auto step = [&](FaultFlags raised) {
    const auto reported = static_cast<FaultFlags>(raised & ~masks & kAllFaults);
    if (reported != 0) {
      result.outcome = ErrorForFaults(reported);
      return false;
    }
    result.sticky |= raised;
    return true;
  };

  // 1. The estimate from the exponent field, never above the exact decimal exponent.
  const Extended magnitude(static_cast<std::uint16_t>(field), significand);
  int exponent = FloorDivide((field - kExtendedBias) * 19728, 65536) + 1;
  if (significand != 0) {
    // A value is usually asked for under several masks in a row: its exact decimal exponent,
    // the one costly part, is kept for the next call.
    static Extended lastMagnitude;  // a zero: never asked for
    static int lastDecimalExponent = 0;
    if (magnitude != lastMagnitude) {
      lastDecimalExponent = DecimalExponent(magnitude);
      lastMagnitude = magnitude;
    }
    exponent = std::min(exponent, lastDecimalExponent);
  }

  // 2. y = x * 10^(18 - E), in up to three rounded factors. The first is applied even when
  // it is 10^0: on a denormal that step is still an operation with a tiny result.
  const int scale = 18 - exponent;
  const int k = std::abs(scale);
  std::vector<int> powers{k % 32};
  if ((k / 32) % 16 != 0) powers.push_back(32 * ((k / 32) % 16));
  if (k >= 512) powers.push_back(512 * (k / 512));
  Extended y = magnitude;
  for (const int power : powers) {
    const Extended factor = ScalingFactor(power);
    const Result r = scale >= 0 ? Multiply(y, factor, masks) : Divide(y, factor, masks);
    if (!step(r.raised)) return result;
    y = r.value;
  }

  // 3. A whole number; one digit too many moves into the exponent.
  Result r = RoundToInteger(y);
  if (!step(r.raised)) return result;
  y = r.value;
  const CompareResult c = Compare(y, ScalingFactor(18));
  if (!step(c.raised)) return result;
  if (c.order == Ordering::kGreater || c.order == Ordering::kEqual) {
    r = Divide(y, ScalingFactor(1), masks);
    if (!step(r.raised)) return result;
    y = r.value;
    ++exponent;
  }

  // 4. The 18 digits.
  r = RoundToInteger(y);
  if (!step(r.raised)) return result;
  y = r.value;
  const Extended::Class kind = y.Classify();
  if (kind == Class::kQuietNaN) {  // an unsupported operand under a masked invalid fault
    result.text = "NAN";
    return result;
  }
  if (kind != Class::kNormal || y.ExponentField() > kExtendedBias + 63)
    throw std::logic_error("scaled value is no 18-digit whole number");
  const std::uint64_t whole = y.Significand() >> (kExtendedBias + 63 - y.ExponentField());
  if (whole < 100'000'000'000'000'000u || whole >= 1'000'000'000'000'000'000u)
    throw std::logic_error("scaled value is no 18-digit whole number");

  // 5-9. Fifteen digits, laid out.
  result.text = Layout(value.IsNegative(), RoundToFifteen(std::to_string(whole), exponent), mark);
  return result;
}

}  // namespace calc::slow
