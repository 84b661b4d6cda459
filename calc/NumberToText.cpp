// Writing an extended value as a number text: general format, 15 significant digits. For a
// finite nonzero magnitude x the text is made in five steps:
//
//   1. The decimal exponent: E with 10^(E-1) <= x < 10^E, estimated from the binary exponent
//      (the estimate may be one too low, and for values below 1 one too high).
//   2. The scaling: y = x * 10^(18 - E), from 10^17 to just below 10^18 when E is right. Where
//      E was one too high y falls short of 10^17; E is lowered and x scaled once more.
//   3. The whole number of 18 digits: y rounded to a whole number M; an M of 10^18 or more
//      (E one too low) is divided by 10 and rounded once more, and E raised. That is N.
//   4. Fifteen digits: N rounded on its 16th digit, ties away from zero; fifteen nines that
//      round up become 1 and fourteen zeros, and E is raised.
//   5. The layout, with the trailing zeros dropped: fixed point for E from -3 to 15, else one
//      digit, the others after the mark, and "E" with the power E - 1.
//
// Steps 2 and 3 are steps of the arithmetic unit under the mode in force, with its faults:
// the scaling is the unit's multiplications or divisions by the factors of the power, the
// roundings are FRNDINT, the division FDIV. On a normal x they are done in integer arithmetic
// that gives the unit's bits and faults; every other value runs the instructions themselves.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "calc/x87/DecimalScaling.h"
#include "calc/x87/PowersOfTen.h"

namespace calc {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kFormedDigits = 18;
constexpr std::uint64_t kTenTo14 = 100000000000000u;
constexpr std::uint64_t kTenTo15 = 1000000000000000u;
constexpr std::uint64_t kTenTo18 = 1000000000000000000u;

// The value as 0.d1..dn times 10^E, before the trailing zeros are dropped: `digits` holds
// d1..d15 as a number below 10^15.
struct DecimalForm {
  std::uint64_t digits;
  int exponent;
};

// The end of step 4, for d1..d15 already rounded on d16: when all fifteen digits have rounded
// up they become 1 and fourteen zeros, one place further up.
DecimalForm RoundToFifteenDigits(std::uint64_t fifteen, int exponent) {
  if (fifteen == kTenTo15) [[unlikely]]
    return {kTenTo14, exponent + 1};
  return {fifteen, exponent};
}

// Step 4 on a whole N from 10^17 to 10^18: only d16 decides; the magnitude is rounded, so ties
// go away from zero.
std::uint64_t FifteenDigitsOf(std::uint64_t whole) {
  return whole / 1000 + (whole % 1000 >= 500 ? 1 : 0);
}

// Step 1 for a value with a normal exponent field: E is e * 19728 / 65536 rounded down, plus
// one, with e the exponent field minus the bias. 19728 / 65536 lies just below log10(2), so for
// e >= 0 that is the decimal exponent D or D - 1; below 1 it may be D + 1, and is then lowered
// (EstimateTooHigh).
int DecimalExponentOfField(int field) {
  return (((field - Extended::kExponentBias) * 19728) >> 16) + 1;
}

// Step 1 for any finite nonzero magnitude. For exponent field 0, whose e is that of the
// smallest normal values, the formula lies above the value's decimal exponent, so E is D,
// looked up among the decades of that field.
int DecimalExponent(Extended magnitude) {
  if (magnitude.ExponentField() == 0) {
    int decade = x87::kLowestDecadeInFieldZero;
    for (const std::uint64_t start : x87::kDecadeStartsInFieldZero) {
      if (magnitude.Significand() < start) break;
      ++decade;
    }
    return decade;
  }
  return DecimalExponentOfField(magnitude.ExponentField());
}

enum class Side { kBelow, kAbove, kTooClose };

// Where a scaled value lies against 10^17, with a margin far wider than the few rounding
// errors of the scaling: near 10^17 the significand counts steps of 2^-7, and 128 of them
// are 1.
Side SideOfTenTo17(x87::Rounded y) {
  constexpr std::uint64_t kTenTo17Significand = 12800000000000000000u;  // 10^17 * 2^7
  constexpr std::uint64_t kMargin = 128;
  const int exponent = y.field - Extended::kExponentBias;
  if (exponent != 56) return exponent < 56 ? Side::kBelow : Side::kAbove;
  if (y.significand < kTenTo17Significand - kMargin) return Side::kBelow;
  if (y.significand > kTenTo17Significand + kMargin) return Side::kAbove;
  return Side::kTooClose;
}

// The check of step 2, for a value below 1 (the only ones whose estimate can be too high):
// whether E exceeds D, judged from x scaled by 10^(18 - E), a normal value since it comes from
// a normal x below 1 scaled up. Then x < 10^(E-1) and the scaled value falls short of 10^17. A
// step that faults leaves no value to judge by; the exact comparison decides then, as it does
// next to 10^17.
bool EstimateTooHigh(Extended magnitude, int exponent, x87::Rounded scaled, bool faulted) {
  const Side side = faulted ? Side::kTooClose : SideOfTenTo17(scaled);
  return side == Side::kBelow ||
         (side == Side::kTooClose && x87::IsBelowPowerOfTen(magnitude, exponent - 1));
}

// Steps 3 and 4 in integer arithmetic, for a y from 2^56 to 2^64 given as a normal exponent
// field and significand; y's only faults are inexact results. They are recorded together with
// `raised`, the faults of the scaling before them, none of which is reported. False, with
// nothing recorded, for any other y.
[[gnu::always_inline]] inline bool RoundToDigitsInIntegers(x87::Rounded y, int exponent,
                                                           FaultFlags raised, DecimalForm& form) {
  const int scaledExponent = y.field - Extended::kExponentBias;
  if (static_cast<unsigned>(scaledExponent - 56) > 63 - 56) [[unlikely]]
    return false;
  // FRNDINT's rounding to a whole number M: the funnel's core, with y's fraction bits dropped.
  const std::uint64_t whole = x87::RoundOffBits(y.significand, 0, 63 - scaledExponent, raised);
  // An M of 10^18 or more is divided by 10 and rounded once more, and N rounded to 15 digits,
  // all at once on M's decimal digits: the one place where the unit's rounding is worked out
  // without the funnel, since M's digits give it in a few steps where the funnel would need a
  // division. The quotient by 10 keeps at least three fraction bits, so of its two roundings
  // (to 64 bits, then to a whole number) only a remainder of exactly 5 is a tie. With
  // M = 10000 t + s that quotient is N = 1000 t + s div 10 + up, at most one thousand above
  // 1000 t, so its 15 digits are t plus one when s div 10 + up is 500 or more: when s is 4995
  // or more, since a tie at 4995 goes up to the even 500. Whether M reaches 10^18 follows no
  // pattern, so both outcomes are formed side by side and one is chosen.
  const std::uint64_t tenThousands = whole / 10000;
  const auto belowTenThousand = static_cast<unsigned>(whole % 10000);
  const bool tooLong = whole >= kTenTo18;
  raised |= static_cast<FaultFlags>(tooLong && belowTenThousand % 10 != 0 ? kFaultInexact : 0);
  RaiseFaults(raised);
  const std::uint64_t shortDigits = FifteenDigitsOf(whole);
  const std::uint64_t longDigits = tenThousands + (belowTenThousand >= 4995 ? 1 : 0);
  form = RoundToFifteenDigits(tooLong ? longDigits : shortDigits, exponent + (tooLong ? 1 : 0));
  return true;
}

// Steps 3 and 4 with the unit's checked instructions, for every y. False when y is a NaN (an
// unsupported encoding that the arithmetic, with invalid operations silent, turned into one).
bool RoundToDigitsWithInstructions(Extended y, int exponent, DecimalForm& form) {
  y = Checked<x87::RoundToInteger>(y);
  const Ordering againstLimit = Checked<x87::Compare>(y, x87::kPowerOfTen[kFormedDigits]);
  if (againstLimit == Ordering::kGreater || againstLimit == Ordering::kEqual) {
    y = Checked<x87::Divide>(y, x87::kPowerOfTen[1]);
    ++exponent;
  }
  y = Checked<x87::RoundToInteger>(y);
  // 10^17 <= N <= 10^18 < 2^60, so its binary exponent is 56 to 59.
  const int scaledExponent = y.ExponentField() - Extended::kExponentBias;
  if (!y.IsNormal() || scaledExponent < 56 || scaledExponent > 59) return false;
  form = RoundToFifteenDigits(FifteenDigitsOf(y.Significand() >> (63 - scaledExponent)), exponent);
  return true;
}

// The scaling once more as the unit's checked instructions, one by one, where one of its
// steps reports a fault: the error is that of the first.
[[gnu::cold, gnu::noinline]] void ReportScalingFault(Extended x, int power) {
  x87::ForEachScalingStep(power, [&](auto direction, const x87::PowerOfTenDivisor& factor) {
    x = Checked<decltype(direction)::Step>(x, factor);
  });
}

x87::Rounded Unpacked(Extended normal) {
  return {normal.ExponentField(), normal.Significand()};
}

// Steps 1 to 4 with the instructions, for every finite nonzero magnitude. False for a NaN, as
// above.
[[gnu::noinline]] bool FormDecimalWithInstructions(Extended magnitude, FaultFlags masks,
                                                   DecimalForm& form) {
  int exponent = DecimalExponent(magnitude);  // step 1
  // Step 2, with a second round where the estimate was too high, the first round's scaling
  // dropped without a trace.
  FaultFlags raised = 0;
  Extended scaled = x87::ScaleByPowerOfTen(magnitude, kFormedDigits - exponent, masks, raised);
  if (magnitude.IsNormal() && magnitude.ExponentField() < Extended::kExponentBias &&
      EstimateTooHigh(magnitude, exponent, Unpacked(scaled), (raised & ~masks) != 0)) {
    --exponent;
    raised = 0;
    scaled = x87::ScaleByPowerOfTen(magnitude, kFormedDigits - exponent, masks, raised);
  }
  if ((raised & ~masks) != 0) [[unlikely]]
    ReportScalingFault(magnitude, kFormedDigits - exponent);
  // Steps 3 and 4, in integer arithmetic where y is normal and in range.
  if (scaled.IsNormal() && RoundToDigitsInIntegers(Unpacked(scaled), exponent, raised, form))
    return true;
  RaiseFaults(raised);
  return RoundToDigitsWithInstructions(scaled, exponent, form);
}

// The scaling of a second round, out of line: it is rare, and the first round's scaling is
// all that the common case inlines.
[[gnu::noinline]] x87::Rounded ScaleNormalOnceMore(Extended x, int power, FaultFlags& raised) {
  return x87::ScaleNormalByPowerOfTen(x, power, raised);
}

// Steps 1 to 4 for a finite nonzero magnitude. A normal one, the common case, takes the
// scaling with the range judged once at the end; when that scaling or its rounding leaves the
// range where the integer steps hold, or a step reports a fault, nothing is recorded and the
// instructions take over from the start.
bool FormDecimal(Extended magnitude, DecimalForm& form) {
  const auto masks = static_cast<FaultFlags>(ControlWord() & kAllFaults);
  if (magnitude.IsNormal()) [[likely]] {
    // Step 1: E from the binary exponent.
    int exponent = DecimalExponentOfField(magnitude.ExponentField());
    // Step 2: x scaled into 18 digits, once more with E lowered where the scaled value shows
    // that E was too high.
    FaultFlags raised = 0;
    x87::Rounded scaled = x87::ScaleNormalByPowerOfTen(magnitude, kFormedDigits - exponent, raised);
    if (magnitude.ExponentField() < Extended::kExponentBias &&
        EstimateTooHigh(magnitude, exponent, scaled, false)) {
      --exponent;
      raised = 0;
      scaled = ScaleNormalOnceMore(magnitude, kFormedDigits - exponent, raised);
    }
    // Steps 3 and 4: N and its fifteen digits.
    if ((raised & ~masks) == 0 && RoundToDigitsInIntegers(scaled, exponent, raised, form))
        [[likely]]
      return true;
  }
  return FormDecimalWithInstructions(magnitude, masks, form);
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

// The widest store of the layout below: after the sign and the integer part of a fixed form
// with E = 6, the mark and then the sixteen bytes of the digits' two words (the fraction
// digits and what follows them). Every other store ends at or before it; the longest text
// itself is 23 bytes ("-", 15 digits, the mark, "E-", four digits).
constexpr std::size_t kWidestStore = 1 + 6 + 1 + 16;
static_assert(kNumberTextCapacity >= kWidestStore);

// Step 5 into `out`, which has room for kNumberTextCapacity bytes; the bytes past the
// returned length are left undefined. Whole words are stored where they fit, later stores
// overwriting what earlier ones put past their digits.
std::size_t WriteDecimalForm(const DecimalForm& form, bool negative, char* const out) {
  const std::uint64_t kept = form.digits;
  const int exponent = form.exponent;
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

  DecimalForm form;
  if (!FormDecimal(value.Magnitude(), form)) return Literal("NAN", buffer);
  return {buffer, WriteDecimalForm(form, value.IsNegative(), buffer)};
}

std::string NumberToText(Extended value) {
  char buffer[kNumberTextCapacity];
  return std::string(NumberToText(value, buffer));
}

}  // namespace calc
