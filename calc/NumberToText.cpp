// Writing an extended value as a number text: general format, 15 significant digits.
//
// The value is scaled by a power of ten into a whole number of 18 digits with the arithmetic
// unit's own operations, under the mode in force, so that a mode that reports inexact results
// faults at the first inexact step. Everything after that whole number is integer work.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/ArithmeticMode.h"
#include "calc/NumberText.h"
#include "calc/PowersOfTen.h"

namespace calc {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kFormedDigits = 18;
constexpr int kBias = Extended::kExponentBias;
constexpr std::uint64_t kTenTo14 = 100000000000000u;
constexpr std::uint64_t kTenTo15 = 1000000000000000u;
constexpr std::uint64_t kTenTo8 = 100000000u;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The value is 0.d1 d2 ... dn times 10^exponent; d1 is no zero, nor is the last digit.
struct DecimalForm {
  int exponent = 0;
  bool negative = false;
  int count = 0;
  char digits[kSignificantDigits];
};

void WritePair(char* out, unsigned pair) {
  out[0] = kDigitPairs[2 * pair];
  out[1] = kDigitPairs[2 * pair + 1];
}

// The 15 digits of a number from 10^14 to below 10^15.
void WriteFifteenDigits(std::uint64_t value, char* out) {
  const auto high = static_cast<unsigned>(value / kTenTo8);  // 7 digits
  const auto low = static_cast<unsigned>(value % kTenTo8);   // 8 digits
  out[0] = static_cast<char>('0' + high / 1000000);
  WritePair(out + 1, high / 10000 % 100);
  WritePair(out + 3, high / 100 % 100);
  WritePair(out + 5, high % 100);
  WritePair(out + 7, low / 1000000);
  WritePair(out + 9, low / 10000 % 100);
  WritePair(out + 11, low / 100 % 100);
  WritePair(out + 13, low % 100);
}

// The power-of-two exponent e with 2^e <= x < 2^(e+1). Values with exponent field 0 count
// as exponent 1 with their leading bit wherever it is; unnormals go by their field.
int BinaryExponent(Extended x) {
  const int field = x.ExponentField();
  if (field != 0) return field - kBias;
  return 1 - kBias - std::countl_zero(x.Significand());
}

// The scaled value and what each of its steps raised, not yet recorded, so that a scaling
// by a power that turns out one too small can be dropped without a trace.
struct Scaling {
  Extended value;
  FaultFlags raised[3] = {};
  int steps = 0;
};

// x times 10^power, as up to three rounded multiplications (divisions for a negative power)
// by the factors of the tables, smallest first.
Scaling Scale(Extended x, int power, FaultFlags masks) {
  Scaling scaling{x};
  const bool up = power > 0;
  const unsigned magnitude = static_cast<unsigned>(up ? power : -power);
  const auto apply = [&](const Extended& factor) {
    FaultFlags& raised = scaling.raised[scaling.steps++];
    scaling.value = up ? x87::Multiply(scaling.value, factor, masks, raised)
                       : x87::Divide(scaling.value, factor, masks, raised);
  };
  // A factor 10^0 would be an exact step that changes nothing and raises nothing new.
  if (magnitude % 32 != 0) apply(kPowerOfTen[magnitude % 32]);
  if (magnitude / 32 % 16 != 0) apply(kPowerOfTenBy32[magnitude / 32 % 16]);
  if (magnitude >= 512) apply(kPowerOfTenBy512[magnitude / 512]);
  return scaling;
}

// Whether x < 10^power exactly, for a finite nonzero x with exponent field 0..0x7FFE and a
// power below zero. With x = s * 2^(f - 16446), f the exponent field (1 for field 0), and
// M = -power, the question is s * 5^M < 2^(16446 - f - M); s * 5^M is no power of two, so it
// holds exactly when s * 5^M has at most 16446 - f - M bits.
bool IsBelowPowerOfTen(Extended x, int power) {
  constexpr int kMaxPowerOfFive = 4960;  // above the smallest value's -(E - 1) = 4951
  constexpr int kLimbs = (kMaxPowerOfFive * 2322 / 1000 + 64) / 32 + 2;
  const int fivePower = -power;
  const int field = x.ExponentField() == 0 ? 1 : x.ExponentField();
  const int bitLimit = 16446 - field - fivePower;
  if (fivePower > kMaxPowerOfFive) return true;  // no value of the format is so small

  std::uint32_t limbs[kLimbs] = {static_cast<std::uint32_t>(x.Significand()),
                                 static_cast<std::uint32_t>(x.Significand() >> 32)};
  int used = 2;
  const auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      const std::uint64_t product = std::uint64_t{limbs[i]} * factor + carry;
      limbs[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs[used++] = static_cast<std::uint32_t>(carry);
  };
  constexpr std::uint32_t kFiveTo13 = 1220703125;
  int remaining = fivePower;
  for (; remaining >= 13; remaining -= 13) multiply(kFiveTo13);
  std::uint32_t lastFactor = 1;
  for (; remaining > 0; --remaining) lastFactor *= 5;
  multiply(lastFactor);

  while (used > 0 && limbs[used - 1] == 0) --used;
  const int bitLength = 32 * (used - 1) + std::bit_width(limbs[used - 1]);
  return bitLength <= bitLimit;
}

enum class Side { kBelow, kAbove, kTooClose };

// Where a scaled value lies against 10^17, with a margin far wider than the few rounding
// errors of the scaling: near 10^17 the significand counts steps of 2^-7, and 128 of them
// are 1.
Side SideOfTenTo17(Extended y) {
  constexpr std::uint64_t kTenTo17Significand = 12800000000000000000u;  // 10^17 * 2^7
  constexpr std::uint64_t kMargin = 128;
  if (y.Classify() != Extended::Class::kNormal) return Side::kTooClose;
  const int exponent = y.ExponentField() - kBias;
  if (exponent != 56) return exponent < 56 ? Side::kBelow : Side::kAbove;
  const std::uint64_t significand = y.Significand();
  if (significand < kTenTo17Significand - kMargin) return Side::kBelow;
  if (significand > kTenTo17Significand + kMargin) return Side::kAbove;
  return Side::kTooClose;
}

// Steps 1 to 6 for a value that is neither zero, nor infinite, nor a NaN. False when the
// arithmetic, with invalid operations made silent, turned an unsupported encoding into a NaN.
bool ToDecimalForm(Extended value, DecimalForm& form) {
  const Extended magnitude(value.SignExponent() & 0x7FFF, value.Significand());
  const int binaryExponent = BinaryExponent(magnitude);
  // 19728 / 65536 lies just below log10(2), so this is the decimal exponent or one more.
  int exponent = ((binaryExponent * 19728) >> 16) + 1;

  const auto masks = static_cast<FaultFlags>(ControlWord() & kAllFaults);
  Scaling scaling = Scale(magnitude, kFormedDigits - exponent, masks);
  // The estimate can exceed the decimal exponent only below 1; then the scaled value falls
  // short of 10^17 and the exponent is one less.
  if (binaryExponent < 0 && magnitude.Classify() != Extended::Class::kUnsupported) {
    FaultFlags reported = 0;
    for (int step = 0; step < scaling.steps; ++step) reported |= scaling.raised[step] & ~masks;
    const Side side = reported != 0 ? Side::kTooClose : SideOfTenTo17(scaling.value);
    if (side == Side::kBelow ||
        (side == Side::kTooClose && IsBelowPowerOfTen(magnitude, exponent - 1))) {
      --exponent;
      scaling = Scale(magnitude, kFormedDigits - exponent, masks);
    }
  }
  for (int step = 0; step < scaling.steps; ++step) RaiseFaults(scaling.raised[step]);

  Extended scaled = RoundToInteger(scaling.value);
  const Ordering againstLimit = Compare(scaled, kPowerOfTen[kFormedDigits]);
  if (againstLimit == Ordering::kGreater || againstLimit == Ordering::kEqual) {
    scaled = Divide(scaled, kPowerOfTen[1]);
    ++exponent;
  }
  scaled = RoundToInteger(scaled);

  // N has 18 digits: 10^17 <= N < 10^18 < 2^60, so its binary exponent is 56 to 59.
  if (scaled.Classify() != Extended::Class::kNormal) return false;
  const int scaledExponent = scaled.ExponentField() - kBias;
  if (scaledExponent < 56 || scaledExponent > 59) return false;
  const std::uint64_t whole = scaled.Significand() >> (63 - scaledExponent);

  // Only d16 decides; the magnitude is rounded, so ties go away from zero.
  std::uint64_t kept = whole / 1000;
  if (whole % 1000 >= 500 && ++kept == kTenTo15) {
    kept = kTenTo14;
    ++exponent;
  }
  WriteFifteenDigits(kept, form.digits);
  int count = kSignificantDigits;
  while (form.digits[count - 1] == '0') --count;  // d1 is never zero

  form.exponent = exponent;
  form.negative = value.IsNegative();
  form.count = count;
  return true;
}

char* Copy(char* out, const char* digits, int count) {
  for (int i = 0; i < count; ++i) *out++ = digits[i];
  return out;
}

char* Zeros(char* out, int count) {
  for (int i = 0; i < count; ++i) *out++ = '0';
  return out;
}

// Steps 7 to 9: the fixed form from 0.0001 to below 10^15, the exponent form elsewhere.
char* Layout(const DecimalForm& form, char* out) {
  const int exponent = form.exponent;
  const int count = form.count;
  if (form.negative) *out++ = '-';
  if (exponent >= 1 && exponent <= kSignificantDigits) {
    if (count <= exponent) return Zeros(Copy(out, form.digits, count), exponent - count);
    out = Copy(out, form.digits, exponent);
    *out++ = DecimalMark;
    return Copy(out, form.digits + exponent, count - exponent);
  }
  if (exponent >= -3 && exponent <= 0) {
    *out++ = '0';
    *out++ = DecimalMark;
    return Copy(Zeros(out, -exponent), form.digits, count);
  }
  *out++ = form.digits[0];
  if (count > 1) {
    *out++ = DecimalMark;
    out = Copy(out, form.digits + 1, count - 1);
  }
  *out++ = 'E';
  int power = exponent - 1;
  if (power < 0) {
    *out++ = '-';
    power = -power;
  }
  char reversed[4];
  int length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + power % 10);
    power /= 10;
  } while (power != 0 && length < 4);
  while (length > 0) *out++ = reversed[--length];
  return out;
}

std::string_view Literal(std::string_view text, char (&buffer)[kNumberTextCapacity]) {
  return {buffer, static_cast<std::size_t>(Copy(buffer, text.data(), static_cast<int>(text.size())) -
                                            buffer)};
}

}  // namespace

std::string_view NumberToText(Extended value, char (&buffer)[kNumberTextCapacity]) {
  const std::uint64_t fraction = value.Significand() & ~Extended::kIntegerBit;
  if (value.ExponentField() == Extended::kMaxExponentField) {
    // Pseudo-infinities and pseudo-NaNs included: the fraction alone decides.
    if (fraction != 0) return Literal("NAN", buffer);
    return Literal(value.IsNegative() ? "-INF" : "INF", buffer);
  }
  if (value.ExponentField() == 0 && value.Significand() == 0) return Literal("0", buffer);

  DecimalForm form;
  if (!ToDecimalForm(value, form)) return Literal("NAN", buffer);
  return {buffer, static_cast<std::size_t>(Layout(form, buffer) - buffer)};
}

std::string NumberToText(Extended value) {
  char buffer[kNumberTextCapacity];
  return std::string(NumberToText(value, buffer));
}

}  // namespace calc
