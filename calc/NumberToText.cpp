// Writing an extended value as a number text: general format, 15 significant digits.
//
// The value is scaled by a power of ten into a whole number N of 18 digits, rounded to 15
// and laid out. The scaling and the two roundings to whole numbers are floating-point steps
// of the arithmetic unit under the mode in force. When the mode keeps inexact results silent
// and the value is normal, none of these steps can fault and the only trace they leave is the
// inexact flag, so they are done in integer arithmetic, rounded step for step as the unit
// rounds them, and the flag is recorded at the end. Every other case runs them as the unit's
// own checked operations, so that a mode reporting inexact results faults at the first
// inexact step and an invalid encoding faults as the unit would.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/ArithmeticMode.h"
#include "calc/DecimalScaling.h"
#include "calc/NumberText.h"
#include "calc/PowersOfTen.h"

namespace calc {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kFormedDigits = 18;
constexpr int kBias = Extended::kExponentBias;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
constexpr std::uint64_t kTenTo14 = 100000000000000u;
constexpr std::uint64_t kTenTo15 = 1000000000000000u;
constexpr std::uint64_t kTenTo18 = 1000000000000000000u;

// N, from 10^17 to below 10^18, with the decimal exponent E: the value is 0.N times 10^E.
struct WholeNumber {
  std::uint64_t digits;
  int exponent;
};

// The digits d1..d15 of N rounded on its d16 as a number below 10^15, with the exponent E
// raised when they all round up (the digits then being 1 and fourteen zeros).
struct FifteenDigits {
  std::uint64_t digits;
  int exponent;
};

FifteenDigits RoundToFifteen(std::uint64_t digits, int exponent) {
  if (digits == kTenTo15) [[unlikely]]
    return {kTenTo14, exponent + 1};
  return {digits, exponent};
}

// Only d16 decides; the magnitude is rounded, so ties go away from zero.
FifteenDigits RoundToFifteen(const WholeNumber& whole) {
  return RoundToFifteen(whole.digits / 1000 + (whole.digits % 1000 >= 500 ? 1 : 0), whole.exponent);
}

// The power-of-two exponent e with 2^e <= x < 2^(e+1). Values with exponent field 0 count
// as exponent 1 with their leading bit wherever it is; unnormals go by their field.
int BinaryExponent(Extended x) {
  const int field = x.ExponentField();
  if (field != 0) return field - kBias;
  return 1 - kBias - std::countl_zero(x.Significand());
}

// 19728 / 65536 lies just below log10(2), so this is the decimal exponent D or D - 1 for
// e >= 0, and may be D + 1 below 1.
int EstimateDecimalExponent(int binaryExponent) {
  return ((binaryExponent * 19728) >> 16) + 1;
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

// Whether the estimate E exceeds D, judged from x scaled by 10^(18 - E): then x < 10^(E-1)
// and the scaled value falls short of 10^17. Only values below 1 can have it so.
bool EstimateTooHigh(Extended magnitude, int exponent, const Extended* scaled) {
  const Side side = scaled != nullptr ? SideOfTenTo17(*scaled) : Side::kTooClose;
  return side == Side::kBelow ||
         (side == Side::kTooClose && IsBelowPowerOfTen(magnitude, exponent - 1));
}

// Steps 1 to 5 in integer arithmetic, for a normal magnitude under a mode in which inexact
// results are silent. False, with nothing recorded, when a step would leave the range this
// path knows; the unit's operations then take over.
bool FormQuietly(Extended magnitude, FifteenDigits& fifteen) {
  const int binaryExponent = BinaryExponent(magnitude);
  int exponent = EstimateDecimalExponent(binaryExponent);
  Extended scaled;
  bool inexact = false;
  // At most two rounds, the second with the estimate lowered; written as one loop so that the
  // scaling is inlined only once.
  for (bool lowered = false;; lowered = true) {
    inexact = false;
    if (!ScaleByPowerOfTen(magnitude, kFormedDigits - exponent, scaled, inexact)) return false;
    if (lowered || binaryExponent >= 0 || !EstimateTooHigh(magnitude, exponent, &scaled)) break;
    --exponent;
  }

  // The scaled value lies within a hair of 10^17 up to about 2 * 10^18, so from 2^56 to 2^61.
  // Whether it reaches 10^18 follows no pattern, so both outcomes are formed and one chosen.
  const int scaledExponent = scaled.ExponentField() - kBias;
  if (scaledExponent < 56 || scaledExponent > 60) return false;
  const int fractionBits = 63 - scaledExponent;
  std::uint64_t digits = scaled.Significand() >> fractionBits;
  const std::uint64_t fraction = scaled.Significand() << (64 - fractionBits);
  inexact = inexact || fraction != 0;
  digits += fraction > kHalf - (digits & 1) ? 1 : 0;  // to nearest, ties to even
  // Step 3 (a number M of 10^18 or more is divided by 10 and rounded) and the rounding to 15
  // digits at once. Whether M reaches 10^18 follows no pattern, so both outcomes are formed
  // side by side and one is chosen. The quotient by 10 keeps at least six fraction bits, so
  // of its two roundings (to 64 bits, then to a whole number) only a remainder of exactly 5
  // is a tie. With M = 10000 t + s that quotient is N = 1000 t + s div 10 + up, at most one
  // thousand above 1000 t, so its 15 digits are t plus one when s div 10 + up is 500 or more:
  // when s is 4995 or more, since a tie at 4995 goes up to the even 500.
  const std::uint64_t tenThousands = digits / 10000;
  const auto belowTenThousand = static_cast<unsigned>(digits % 10000);
  const bool tooLong = digits >= kTenTo18;
  inexact = inexact || (tooLong && belowTenThousand % 10 != 0);
  RaiseFaults(inexact ? kFaultInexact : 0);
  const std::uint64_t shortDigits = digits / 1000 + (digits % 1000 >= 500 ? 1 : 0);
  const std::uint64_t longDigits = tenThousands + (belowTenThousand >= 4995 ? 1 : 0);
  fifteen = RoundToFifteen(tooLong ? longDigits : shortDigits, exponent + (tooLong ? 1 : 0));
  return true;
}

// The scaled value and what each of its steps raised, not yet recorded, so that a scaling
// by a power that turns out one too small can be dropped without a trace.
struct Scaling {
  Extended value;
  FaultFlags raised[3] = {};
  int steps = 0;
};

Scaling ScaleInUnit(Extended x, int power, FaultFlags masks) {
  Scaling scaling{x};
  const bool up = power > 0;
  const unsigned k = static_cast<unsigned>(up ? power : -power);
  const auto apply = [&](const Extended& factor) {
    FaultFlags& raised = scaling.raised[scaling.steps++];
    scaling.value = up ? x87::Multiply(scaling.value, factor, masks, raised)
                       : x87::Divide(scaling.value, factor, masks, raised);
  };
  // A factor 10^0 would be an exact step that changes nothing and raises nothing new.
  if (k % 32 != 0) apply(kPowerOfTen[k % 32]);
  if (k / 32 % 16 != 0) apply(kPowerOfTenBy32[k / 32 % 16]);
  if (k >= 512) apply(kPowerOfTenBy512[k / 512]);
  return scaling;
}

// Steps 1 to 4 with the unit's operations, recorded and checked one by one under the mode in
// force. False when the arithmetic, with invalid operations made silent, turned an
// unsupported encoding into a NaN.
bool FormInUnit(Extended magnitude, WholeNumber& whole) {
  const int binaryExponent = BinaryExponent(magnitude);
  int exponent = EstimateDecimalExponent(binaryExponent);
  const auto masks = static_cast<FaultFlags>(ControlWord() & kAllFaults);
  Scaling scaling = ScaleInUnit(magnitude, kFormedDigits - exponent, masks);
  if (binaryExponent < 0 && magnitude.Classify() != Extended::Class::kUnsupported) {
    // A step that faults leaves no value to judge by; the exact comparison decides then.
    FaultFlags reported = 0;
    for (int step = 0; step < scaling.steps; ++step) reported |= scaling.raised[step] & ~masks;
    if (EstimateTooHigh(magnitude, exponent, reported == 0 ? &scaling.value : nullptr)) {
      --exponent;
      scaling = ScaleInUnit(magnitude, kFormedDigits - exponent, masks);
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

  // 10^17 <= N < 10^18 < 2^60, so its binary exponent is 56 to 59.
  if (scaled.Classify() != Extended::Class::kNormal) return false;
  const int scaledExponent = scaled.ExponentField() - kBias;
  if (scaledExponent < 56 || scaledExponent > 59) return false;
  whole = {scaled.Significand() >> (63 - scaledExponent), exponent};
  return true;
}

// The two digit characters of 0 to 99, the first in the low byte.
constexpr std::array<std::uint16_t, 100> kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (int i = 0; i < 100; ++i)
    pairs[i] = static_cast<std::uint16_t>(('0' + i / 10) | ('0' + i % 10) << 8);
  return pairs;
}();

// The eight decimal digits of a number below 10^8 as the values 0 to 9 of eight bytes, the
// first digit in the lowest byte: the halves, quarters and eighths are split off in all
// lanes at once by multiplying with scaled reciprocals.
std::uint64_t EightDigits(std::uint32_t value) {
  std::uint64_t x = value / 10000 | std::uint64_t{value % 10000} << 32;
  std::uint64_t high = ((x * 10486) >> 20) & 0x0000007F0000007Fu;  // / 100 in each half
  x = high | (x - high * 100) << 16;
  high = ((x * 103) >> 10) & 0x000F000F000F000Fu;  // / 10 in each quarter
  return high | (x - high * 10) << 8;
}

constexpr std::uint64_t kAsciiZeros = 0x3030303030303030u;

// Stores the `Count` low bytes of `bytes`, the lowest first, whatever the byte order.
template <int Count = 8>
void StoreBytes(char* out, std::uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &bytes, Count);
  } else {
    for (int i = 0; i < Count; ++i) out[i] = static_cast<char>(bytes >> (8 * i));
  }
}

// Sixteen digit characters as two words of eight bytes, the first digit in the lowest byte.
struct DigitBytes {
  std::uint64_t first;
  std::uint64_t second;

  void StoreAt(char* out) const {
    StoreBytes(out, first);
    StoreBytes(out + 8, second);
  }
  // The digits from the `skip`-th on, for 0 < skip < 16.
  DigitBytes From(int skip) const {
    const int bits = 8 * skip;
    if (bits < 64) return {first >> bits | second << (64 - bits), second >> bits};
    return {second >> (bits - 64), 0};
  }
};

// Steps 6 to 9 into `out`, which has room for kNumberTextCapacity bytes; the bytes past the
// returned length are left undefined. Whole words are stored where they fit, later stores
// overwriting what earlier ones put past their digits.
std::size_t Layout(const FifteenDigits& fifteen, bool negative, char* const out) {
  const std::uint64_t kept = fifteen.digits;
  const int exponent = fifteen.exponent;
  // d1..d8 and d9..d15 followed by a zero byte, then the trailing zeros dropped.
  const std::uint64_t first = EightDigits(static_cast<std::uint32_t>(kept / 10000000));
  const std::uint64_t second = EightDigits(static_cast<std::uint32_t>(kept % 10000000 * 10));
  const int count =
      second != 0 ? 16 - std::countl_zero(second) / 8 : 8 - std::countl_zero(first) / 8;
  const DigitBytes digits{first | kAsciiZeros, second | kAsciiZeros};

  // The sign follows no pattern: the byte is always stored and kept only when wanted.
  char* at = out;
  *at = '-';
  at += negative ? 1 : 0;
  if (exponent >= 1 && exponent <= kSignificantDigits) {
    // The integer part is the first E digits, the zeros of a short number included.
    digits.StoreAt(at);
    if (count <= exponent) return static_cast<std::size_t>(at - out + exponent);
    at[exponent] = DecimalMark;
    // At most 15 - E digits follow the mark; one word holds them when E is 7 or more.
    const DigitBytes fraction = digits.From(exponent);
    if (exponent <= 6) {
      fraction.StoreAt(at + exponent + 1);
    } else {
      StoreBytes(at + exponent + 1, fraction.first);
    }
    return static_cast<std::size_t>(at - out + count + 1);
  }
  if (exponent >= -3 && exponent <= 0) {
    const char lead[5] = {'0', DecimalMark, '0', '0', '0'};
    std::memcpy(at, lead, 5);
    digits.StoreAt(at + 2 - exponent);
    return static_cast<std::size_t>(at - out + 2 - exponent + count);
  }
  *at++ = static_cast<char>(digits.first);
  if (count > 1) {
    *at++ = DecimalMark;
    digits.From(1).StoreAt(at);
    at += count - 1;
  }
  *at = 'E';
  *++at = '-';
  const int power = exponent - 1;
  at += power < 0 ? 1 : 0;
  // Four digits with the leading zeros shifted out, at least one kept: at most 4951.
  const auto magnitude = static_cast<unsigned>(power < 0 ? -power : power);
  const int length = 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000);
  const std::uint64_t fourDigits =
      kDigitPairs[magnitude / 100] | std::uint64_t{kDigitPairs[magnitude % 100]} << 16;
  StoreBytes<4>(at, fourDigits >> (8 * (4 - length)));
  return static_cast<std::size_t>(at + length - out);
}

std::string_view Literal(std::string_view text, char (&buffer)[kNumberTextCapacity]) {
  std::memcpy(buffer, text.data(), text.size());
  return {buffer, text.size()};
}

}  // namespace

std::string_view NumberToText(Extended value, char (&buffer)[kNumberTextCapacity]) {
  if (value.ExponentField() == Extended::kMaxExponentField) {
    // Pseudo-infinities and pseudo-NaNs included: the fraction alone decides.
    if ((value.Significand() & ~Extended::kIntegerBit) != 0) return Literal("NAN", buffer);
    return Literal(value.IsNegative() ? "-INF" : "INF", buffer);
  }
  if (value.ExponentField() == 0 && value.Significand() == 0) return Literal("0", buffer);

  const Extended magnitude(value.SignExponent() & 0x7FFF, value.Significand());
  FifteenDigits fifteen;
  const bool quiet = (ControlWord() & kFaultInexact) != 0;
  if (!quiet || !FormQuietly(magnitude, fifteen)) {
    WholeNumber whole;
    if (!FormInUnit(magnitude, whole)) return Literal("NAN", buffer);
    fifteen = RoundToFifteen(whole);
  }
  return {buffer, Layout(fifteen, value.IsNegative(), buffer)};
}

std::string NumberToText(Extended value) {
  char buffer[kNumberTextCapacity];
  return std::string(NumberToText(value, buffer));
}

}  // namespace calc
