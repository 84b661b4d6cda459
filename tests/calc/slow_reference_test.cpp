// The core against the slow reference: the x87 instructions and the number text on values of
// every class under every combination of the six fault masks, from a fixed seed. It needs no
// x87 unit, so it judges the core on every machine.
#include "calc/x87/BitCast.h"
#include "tests/calc/SlowReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "calc/x87/Extended.h"
#include "tests/calc/HexText.h"
#include "tests/calc/StoredModeTest.h"

namespace calc {
namespace {

using slow::BigNat;
using slow::Outcome;

// Every control word the machine-wide setting can give: the stored one with any of the 64
// combinations of the six masks.
constexpr std::uint16_t kFirstControlWord = 0x1300;
constexpr int kMaskCombinations = kAllFaults + 1;

constexpr std::uint64_t kIntegerBit = Extended::kIntegerBit;
constexpr std::uint64_t kQuietBit = 0x4000000000000000u;

std::string Flags(FaultFlags flags) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", flags);
  return text;
}

// Counts mismatches, reports the first few of each kind of case in full and, at the end, how
// many fell to each kind; the text of a report is made only when there is one.
class Mismatches {
 public:
  explicit Mismatches(const char* what) : what_(what) {}
  ~Mismatches() {
    std::string tally;
    for (const auto& [kind, count] : byKind_) tally += "\n  " + kind + ": " + std::to_string(count);
    EXPECT_EQ(count_, 0) << what_ << ": mismatches with the slow reference" << tally;
  }
  Mismatches(const Mismatches&) = delete;
  Mismatches& operator=(const Mismatches&) = delete;

  // `kind` names the sort of case, for the tally.
  void Check(bool same, const char* kind, const auto& describe) {
    if (same) return;
    ++count_;
    if (++byKind_[kind] <= kShownPerKind)
      ADD_FAILURE() << what_ << ": " << kind << " " << describe();
  }

 private:
  static constexpr int kShownPerKind = 4;
  const char* what_;
  int count_ = 0;
  std::map<std::string, int> byKind_;
};

// ---- Values of every class ----------------------------------------------------------------

// The order of finite magnitudes as one whole number (denormals run on into the normals), so
// that a value can be moved by a few steps of its last bit. It has two digits of base 2^63,
// the exponent field and the 63 fraction bits; a pseudo-denormal's integer bit counts as the
// field of 1 it weighs as.
struct Ordinal {
  std::uint32_t field;
  std::uint64_t fraction;  // below 2^63
};
constexpr std::uint64_t kFractionBits = kIntegerBit - 1;

Ordinal OrdinalOf(Extended x) {
  const std::uint64_t significand = x.Significand();
  if (x.ExponentField() == 0)
    return {static_cast<std::uint32_t>(significand >> 63), significand & kFractionBits};
  return {x.ExponentField(), significand & kFractionBits};
}
Extended FromOrdinal(bool negative, Ordinal ordinal) {
  const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
  if (ordinal.field == 0) return Extended(sign, ordinal.fraction);
  return Extended(static_cast<std::uint16_t>(sign | ordinal.field), ordinal.fraction | kIntegerBit);
}
// The ordinal a few steps on (or back), carrying or borrowing once at most; none below zero.
std::optional<Ordinal> Moved(Ordinal ordinal, int steps) {
  if (steps >= 0) {
    const std::uint64_t fraction = ordinal.fraction + static_cast<std::uint64_t>(steps);
    return Ordinal{ordinal.field + static_cast<std::uint32_t>(fraction >> 63),
                   fraction & kFractionBits};
  }
  const auto back = static_cast<std::uint64_t>(-steps);
  if (ordinal.fraction >= back) return Ordinal{ordinal.field, ordinal.fraction - back};
  if (ordinal.field == 0) return std::nullopt;
  return Ordinal{ordinal.field - 1, ordinal.fraction + (kIntegerBit - back)};
}

class ValueSource {
 public:
  explicit ValueSource(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t Bits() { return engine_(); }
  int Between(int low, int high) {  // both included
    return low + static_cast<int>(Bits() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool Chance(int percent) { return Between(0, 99) < percent; }
  bool Negative() { return Chance(50); }
  std::uint16_t Sign() { return Negative() ? 0x8000 : 0; }

  Extended Make(int field, std::uint64_t significand) {
    return Extended(static_cast<std::uint16_t>(Sign() | field), significand);
  }

  // A significand of a few leading bits, so that products and quotients are exact or ties.
  std::uint64_t Short() {
    const int width = Between(1, 40);
    return ((Bits() >> (64 - width)) | 1 | std::uint64_t{1} << (width - 1)) << (64 - width);
  }
  std::uint64_t Full() { return Bits() | kIntegerBit; }
  std::uint64_t Significand() { return Chance(25) ? Short() : Full(); }

  // `length` significant bits below the integer bit's place.
  Extended Denormal(int length) {
    const std::uint64_t top = std::uint64_t{1} << (length - 1);
    return Make(0, top | (Bits() & (top - 1)));
  }

  // A few steps of the last bit away from `x`, staying finite.
  Extended Nudge(Extended x) {
    const std::optional<Ordinal> moved = Moved(OrdinalOf(x), Between(-3, 3));
    if (!moved || moved->field >= 0x7FFF) return x;
    return FromOrdinal(x.IsNegative(), *moved);
  }

  // The extended value nearest to digits * 10^power, now and then nudged.
  Extended NearDecimal(const BigNat& digits, int power) {
    const bool negative = Negative();
    const Extended nearest =
        power >= 0
            ? slow::NearestExtended(negative, {digits * slow::PowerOfTen(power), BigNat(1), 0})
            : slow::NearestExtended(negative, {digits, slow::PowerOfTen(-power), 0});
    return Chance(30) ? Nudge(nearest) : nearest;
  }

  // A value of decimal exponent d at the point where both roundings of the number text turn:
  // its digits 16 to 18 are 499 or 500 and its 18-digit scaled form lies within a tenth of a
  // half, so the whole-number rounding and the 15-digit rounding decide together. The first
  // fifteen digits are drawn from [lowest, highest]; now and then they are all nines, which
  // carry into the exponent.
  Extended NearDigitEdge(int d, std::uint64_t lowest = 100'000'000'000'000,
                         std::uint64_t highest = 999'999'999'999'999) {
    std::uint64_t fifteen = lowest + Bits() % (highest - lowest + 1);
    if (highest == 999'999'999'999'999 && Chance(10)) fifteen = highest;
    // 499.5 or 500.5 in the 18th place, give or take a tenth.
    const std::uint64_t tail = (Chance(50) ? 49'950 : 50'050) + Bits() % 21 - 10;
    BigNat digits(fifteen);
    digits.MultiplySmall(100'000);
    digits.AddSmall(static_cast<std::uint32_t>(tail));
    return NearDecimal(digits, d - 20);
  }

  Extended Special() {
    switch (Between(0, 6)) {
      case 0:
        return Make(0x7FFF, kIntegerBit);  // infinity
      case 1:
        return Make(0x7FFF, 0);  // pseudo-infinity
      case 2:
        return Make(0x7FFF, Full() | kQuietBit);  // quiet NaN
      case 3:                                     // signalling NaN
        return Make(0x7FFF, kIntegerBit | (Bits() >> 2) | std::uint64_t{1} << Between(0, 61));
      case 4:  // pseudo-NaN
        return Make(0x7FFF, (Bits() >> 1) | 1);
      default:  // unnormal, the pseudo-zero among them
        return Make(Between(1, 0x7FFE), Chance(10) ? 0 : Bits() >> Between(1, 63));
    }
  }

 private:
  std::mt19937_64 engine_;
};

// A family of values: its name, how many of it, and how one is made.
struct Family {
  const char* name;
  int count;
  Extended (*make)(ValueSource&);
};

constexpr int kMinDecimalExponent = -4950;  // the smallest denormal is 3.6E-4951
constexpr int kMaxDecimalExponent = 4932;   // the largest value is 1.19E4932

// The first fifteen digits of a value just above a power of ten.
constexpr std::uint64_t kJustAbove = 100'000'000'000'000;
constexpr std::uint64_t kJustAboveTop = 105'000'000'000'000;

// The values NumberToText is tried on, the families that decide the subtle steps most often.
const Family kTextFamilies[] = {
    {"zero", 4, [](ValueSource& s) { return s.Make(0, 0); }},
    {"denormal of any length", 400, [](ValueSource& s) { return s.Denormal(s.Between(1, 63)); }},
    {"pseudo-denormal", 30, [](ValueSource& s) { return s.Make(0, s.Full()); }},
    {"normal", 150, [](ValueSource& s) { return s.Make(s.Between(1, 0x7FFE), s.Significand()); }},
    {"largest and smallest exponents", 60,
     [](ValueSource& s) {
       const int fields[] = {1, 2, 0x7FFD, 0x7FFE};
       return s.Make(fields[s.Between(0, 3)], s.Significand());
     }},
    {"near a power of ten", 150,
     [](ValueSource& s) {
       return s.NearDecimal(BigNat(1), s.Between(kMinDecimalExponent, kMaxDecimalExponent));
     }},
    {"at a digit edge", 300,
     [](ValueSource& s) {
       return s.NearDigitEdge(s.Between(kMinDecimalExponent, kMaxDecimalExponent));
     }},
    {"at a digit edge in the fixed form", 60,
     [](ValueSource& s) { return s.NearDigitEdge(s.Between(-4, 17)); }},
    // Above a power of ten the estimate from the exponent can fall one short of D: then the
    // scaled value has 19 digits and is divided by 10, a second rounding.
    {"at a digit edge just above a power of ten", 150,
     [](ValueSource& s) {
       return s.NearDigitEdge(s.Between(kMinDecimalExponent, kMaxDecimalExponent), kJustAbove,
                              kJustAboveTop);
     }},
    // The longest denormals that lie just above a power of ten (10^-4933, between 2^-16388 and
    // 2^-16387): fine enough to sit at a digit edge, and their estimate must come from the
    // exponent field, which never falls short of D, rather than from their leading bit.
    {"at a digit edge just above 10^-4933", 300,
     [](ValueSource& s) { return s.NearDigitEdge(-4932, kJustAbove, kJustAboveTop); }},
    {"whole number", 30,
     [](ValueSource& s) {
       const BigNat whole(s.Bits() >> s.Between(0, 63));
       return slow::NearestExtended(s.Negative(), {whole, BigNat(1), 0});
     }},
    {"infinity, NaN or unsupported", 60, [](ValueSource& s) { return s.Special(); }},
    {"any 80 bits", 60,
     [](ValueSource& s) { return Extended(static_cast<std::uint16_t>(s.Bits()), s.Bits()); }},
};

template <std::size_t N>
std::vector<std::pair<const char*, Extended>> MakeValues(const Family (&families)[N],
                                                         std::uint64_t seed) {
  ValueSource source(seed);
  std::vector<std::pair<const char*, Extended>> values;
  for (const Family& family : families)
    for (int i = 0; i < family.count; ++i) values.emplace_back(family.name, family.make(source));
  return values;
}

// ---- The instructions ---------------------------------------------------------------------

// Operand pairs crowded where the rounding and the range limits are decided.
std::pair<Extended, Extended> OperandPair(ValueSource& s) {
  const auto any = [&s] {
    switch (s.Between(0, 5)) {
      case 0:
        return s.Denormal(s.Between(1, 63));
      case 1:
        return s.Make(0, s.Chance(20) ? 0 : s.Full());  // zero or pseudo-denormal
      case 2:
        return s.Special();
      default:
        return s.Make(s.Between(1, 0x7FFE), s.Significand());
    }
  };
  switch (s.Between(0, 6)) {
    case 0:
    case 1: {
      // Exponents that add (for the product) or subtract (for the quotient) to just around
      // the edges of the range: the overflow limit, the smallest normal, the denormal grid.
      const int targets[] = {16383, -16382, -16382 - s.Between(0, 66)};
      const int target = targets[s.Between(0, 2)] + s.Between(-2, 2);
      const Extended a = s.Chance(20) ? s.Denormal(s.Between(1, 63))
                                      : s.Make(s.Between(1, 0x7FFE), s.Significand());
      const int aExponent = std::max<int>(a.ExponentField(), 1) - 16383;
      int field = (s.Chance(50) ? target - aExponent : aExponent - target) + 16383;
      field = std::clamp(field, 1, 0x7FFE);
      return {a, s.Make(field, s.Significand())};
    }
    case 2: {  // equal significands or neighbours: quotients at 1 and ties
      const Extended a = s.Make(s.Between(1, 0x7FFE), s.Significand());
      return {a, s.Make(s.Between(1, 0x7FFE), a.Significand() - (s.Chance(50) ? 0 : 1))};
    }
    case 3: {  // two NaNs of equal significands, or differing only in the quiet bit
      const std::uint64_t significand = s.Full() | (s.Chance(50) ? kQuietBit : 1);
      const std::uint64_t other = s.Chance(50) ? significand : significand ^ kQuietBit;
      return {s.Make(0x7FFF, significand),
              s.Make(0x7FFF, other == kIntegerBit ? other | 1 : other)};
    }
    case 6: {
      // Products just under the smallest normal value that round up into it, and their
      // neighbours a field lower and higher: (2^64 - 2j) (2^63 + j) / 2^63 = 2^64 - j^2 / 2^62
      // lies less than half a step below 2^64, so the product is tiny only before rounding.
      const std::uint64_t j = 1 + (s.Bits() >> (s.Chance(50) ? 62 : 34));
      const int fa = s.Between(1, 0x3FFF);
      const int fb = 0x3FFF - fa + s.Between(-1, 1);
      if (fb < 1) return {s.Make(fa, s.Full()), s.Make(1, s.Full())};
      return {s.Make(fa, 0 - 2 * j), s.Make(fb, kIntegerBit + j)};
    }
    default:
      return {any(), any()};
  }
}

// Single operands for the store to double: around its range limits and rounding points.
Extended DoubleOperand(ValueSource& s) {
  if (s.Chance(20)) return OperandPair(s).first;
  // Just under the smallest normal double, the 53 bits all ones: what lies below them decides
  // whether the store rounds up into 2^-1022, which makes the value tiny only before rounding.
  if (s.Chance(10)) return s.Make(16383 - 1023, ~std::uint64_t{0} << 11 | (s.Bits() >> 53));
  const int leading = s.Chance(50) ? s.Between(1020, 1024) : s.Between(-1080, -1018);
  // The bits the store drops: 11 in the normal range, more below it.
  const int dropped = std::min(63, leading >= -1022 ? 11 : 11 + (-1022 - leading));
  std::uint64_t significand = s.Full();
  const std::uint64_t low = (std::uint64_t{1} << dropped) - 1;
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const std::uint64_t patterns[] = {0, half - 1, half, half | 1, low, significand & low};
  significand = (significand & ~low) | patterns[s.Between(0, 5)];
  if (s.Chance(10)) significand |= ~low;  // all ones above: rounds up into the next binade
  return s.Make(leading + 16383, significand | kIntegerBit);
}

const char* ClassName(Extended x) {
  switch (x.Classify()) {
    case Extended::Class::kZero:
      return "zero";
    case Extended::Class::kDenormal:
      return "denormal";
    case Extended::Class::kPseudoDenormal:
      return "pseudo-denormal";
    case Extended::Class::kNormal:
      return "normal";
    case Extended::Class::kInfinity:
      return "infinity";
    case Extended::Class::kQuietNaN:
      return "quiet NaN";
    case Extended::Class::kSignalingNaN:
      return "signalling NaN";
    case Extended::Class::kUnsupported:
      return "unsupported";
  }
  return "?";
}

const char* OrderingName(Ordering order) {
  switch (order) {
    case Ordering::kLess:
      return "less";
    case Ordering::kEqual:
      return "equal";
    case Ordering::kGreater:
      return "greater";
    case Ordering::kUnordered:
      return "unordered";
  }
  return "?";
}

// The raw instructions take the masks themselves: no mode is in force here.
TEST(SlowReferenceInstructionsTest, MatchTheReferenceUnderEveryMask) {
  ValueSource source(0x5EED0001);
  Mismatches multiply("FMUL"), divide("FDIV"), store("FST m64"), round("FRNDINT"), compare("FCOM");
  for (int i = 0; i < 300; ++i) {
    const std::pair<Extended, Extended> pair = OperandPair(source);
    const Extended a = pair.first, b = pair.second;
    const Extended forDouble = DoubleOperand(source);
    const std::string operands = Hex(a) + " , " + Hex(b);
    const std::string kinds = std::string(ClassName(a)) + " , " + ClassName(b);

    FaultFlags coreRaised = 0;
    const Extended coreRounded = x87::RoundToInteger(a, coreRaised);
    const slow::Result refRounded = slow::RoundToInteger(a);
    round.Check(
        coreRaised == refRounded.raised && coreRounded == refRounded.value, ClassName(a), [&] {
          return Hex(a) + "\n  core " + Hex(coreRounded) + " flags " + Flags(coreRaised) +
                 "\n  reference " + Hex(refRounded.value) + " flags " + Flags(refRounded.raised);
        });
    coreRaised = 0;
    const Ordering coreOrder = x87::Compare(a, b, coreRaised);
    const slow::CompareResult refOrder = slow::Compare(a, b);
    compare.Check(coreRaised == refOrder.raised && coreOrder == refOrder.order, kinds.c_str(), [&] {
      return operands + "\n  core " + OrderingName(coreOrder) + " flags " + Flags(coreRaised) +
             "\n  reference " + OrderingName(refOrder.order) + " flags " + Flags(refOrder.raised);
    });

    for (int masks = 0; masks < kMaskCombinations; ++masks) {
      const auto m = static_cast<FaultFlags>(masks);
      // The value counts only when the unit delivers one.
      const auto same = [m](Extended core, FaultFlags coreFlags, const slow::Result& ref) {
        return coreFlags == ref.raised && ((ref.raised & ~m) != 0 || core == ref.value);
      };
      const auto describe = [m](const std::string& in, const std::string& core,
                                FaultFlags coreFlags, const std::string& ref, FaultFlags refFlags) {
        return in + " masks " + Flags(m) + "\n  core " + core + " flags " + Flags(coreFlags) +
               "\n  reference " + ref + " flags " + Flags(refFlags);
      };

      coreRaised = 0;
      const Extended coreProduct = x87::Multiply(a, b, m, coreRaised);
      const slow::Result refProduct = slow::Multiply(a, b, m);
      multiply.Check(same(coreProduct, coreRaised, refProduct), kinds.c_str(), [&] {
        return describe(operands, Hex(coreProduct), coreRaised, Hex(refProduct.value),
                        refProduct.raised);
      });

      coreRaised = 0;
      const Extended coreQuotient = x87::Divide(a, b, m, coreRaised);
      const slow::Result refQuotient = slow::Divide(a, b, m);
      divide.Check(same(coreQuotient, coreRaised, refQuotient), kinds.c_str(), [&] {
        return describe(operands, Hex(coreQuotient), coreRaised, Hex(refQuotient.value),
                        refQuotient.raised);
      });

      coreRaised = 0;
      const auto coreDouble =
          calc::x87::BitCast<std::uint64_t>(x87::ToDouble(forDouble, m, coreRaised));
      const slow::DoubleResult refDouble = slow::ToDouble(forDouble, m);
      store.Check(coreRaised == refDouble.raised &&
                      ((refDouble.raised & ~m) != 0 || coreDouble == refDouble.bits),
                  ClassName(forDouble), [&] {
                    return describe(Hex(forDouble), Hex(coreDouble), coreRaised,
                                    Hex(refDouble.bits), refDouble.raised);
                  });
    }
  }
}

// ---- The number text ----------------------------------------------------------------------

const char* Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::kText:
      return "text";
    case Outcome::kInvalidOp:
      return "EInvalidOp";
    case Outcome::kZeroDivide:
      return "EZeroDivide";
    case Outcome::kOverflow:
      return "EOverflow";
    case Outcome::kUnderflow:
      return "EUnderflow";
  }
  return "?";
}

std::string Describe(const slow::TextResult& r) {
  if (r.outcome != Outcome::kText) return Name(r.outcome);
  return "\"" + r.text + "\" flags " + Flags(r.sticky);
}

bool Same(const slow::TextResult& core, const slow::TextResult& ref) {
  if (core.outcome != ref.outcome) return false;
  return core.outcome != Outcome::kText || (core.text == ref.text && core.sticky == ref.sticky);
}

std::string Word(std::uint16_t controlWord) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", controlWord);
  return text;
}

class SlowReferenceTextTest : public StoredModeTest {
 protected:
  // The core's NumberToText under `controlWord` with `mark`: the text or the error class, and
  // the sticky flags it leaves.
  static slow::TextResult CoreText(Extended value, std::uint16_t controlWord, char mark,
                                   bool intoBuffer) {
    UseControlWord(controlWord);
    DecimalMark = mark;
    slow::TextResult result;
    try {
      char buffer[kNumberTextCapacity];
      result.text = intoBuffer ? std::string(NumberToText(value, buffer)) : NumberToText(value);
      result.sticky = RaisedFaults();
    } catch (const EInvalidOp&) {
      result.outcome = Outcome::kInvalidOp;
    } catch (const EZeroDivide&) {
      result.outcome = Outcome::kZeroDivide;
    } catch (const EOverflow&) {
      result.outcome = Outcome::kOverflow;
    } catch (const EUnderflow&) {
      result.outcome = Outcome::kUnderflow;
    }
    return result;
  }

  // Compares the core with the reference for one value, control word and mark; the point
  // goes through the string form, the comma through the buffer form.
  static void Judge(Mismatches& mismatches, const char* family, Extended value,
                    std::uint16_t controlWord, char mark) {
    const auto masks = static_cast<FaultFlags>(controlWord & kAllFaults);
    const slow::TextResult ref = slow::NumberToText(value, masks, mark);
    const slow::TextResult core = CoreText(value, controlWord, mark, mark == ',');
    mismatches.Check(Same(core, ref), family, [&] {
      return Hex(value) + " control word " + Word(controlWord) + " mark '" + mark + "'\n  core " +
             Describe(core) + "\n  reference " + Describe(ref);
    });
  }
};

TEST_F(SlowReferenceTextTest, MatchesTheReferenceUnderEveryControlWord) {
  constexpr int kWordsPerValue = 6;
  Mismatches mismatches("NumberToText");
  int next = 0;
  for (const auto& [family, value] : MakeValues(kTextFamilies, 0x5EED0002)) {
    Judge(mismatches, family, value, kStoredControlWord, '.');
    Judge(mismatches, family, value, kStoredControlWord, ',');
    for (int i = 0; i < kWordsPerValue; ++i, ++next) {
      const auto word = static_cast<std::uint16_t>(kFirstControlWord + next % kMaskCombinations);
      Judge(mismatches, family, value, word, (next / kMaskCombinations) % 2 == 0 ? '.' : ',');
    }
  }
}

// Cases whose outcome is known from outside the reference: they hold the reference to account
// as much as the core. The first two scale a denormal by 10^0 first, a step with a tiny result
// that unmasked underflow reports; the third is a denormal whose estimate E must come from its
// exponent field, not from its leading bit, for the last digit to come out right.
struct KnownCase {
  std::uint16_t signExponent;
  std::uint64_t significand;
  std::uint16_t controlWord;
  Outcome outcome;
  const char* text;  // with a point
};
const KnownCase kKnownCases[] = {
    {0x0000, 0x0000000002000000, 0x1322, Outcome::kUnderflow, ""},
    {0x0000, 0x0000000002000000, 0x1303, Outcome::kUnderflow, ""},
    {0x0000, 0x000000000000705C, 0x1332, Outcome::kText, "1.04850519335067E-4946"},
    {0x0000, 0x0000000002000000, 0x1332, Outcome::kText, "1.22312599818982E-4943"},
    {0x0000, 0x0000000000000001, 0x1332, Outcome::kText, "3.64519953188247E-4951"},
    {0x0000, 0x0000000000000001, 0x1320, Outcome::kUnderflow, ""},  // denormal reported
    {0x0000, 0x8000000000000000, 0x1332, Outcome::kText, "3.36210314311209E-4932"},
    {0x7FFE, 0xFFFFFFFFFFFFFFFF, 0x1332, Outcome::kText, "1.18973149535723E4932"},
    {0x4005, 0xC800000000000000, 0x1332, Outcome::kText, "100"},
    {0x4005, 0xDC80000000000000, 0x1332, Outcome::kText, "110.25"},
    {0xC000, 0xA000000000000000, 0x1332, Outcome::kText, "-2.5"},
    {0x3FFD, 0xAAAAAAAAAAAAAAAB, 0x1332, Outcome::kText, "0.333333333333333"},
    {0x3FFD, 0xAAAAAAAAAAAAAAAB, 0x1312, Outcome::kInvalidOp, ""},  // inexact reported
    {0x3BCD, 0x8000000000000000, 0x1332, Outcome::kText, "4.94065645841247E-324"},
    {0x7FFF, 0x8000000000000000, 0x1300, Outcome::kText, "INF"},
    {0xFFFF, 0x0000000000000000, 0x1300, Outcome::kText, "-INF"},  // pseudo-infinity
    {0xFFFF, 0x8000000000000001, 0x1300, Outcome::kText, "NAN"},
    {0x8000, 0x0000000000000000, 0x1300, Outcome::kText, "0"},
    {0x4005, 0x4800000000000000, 0x1332, Outcome::kInvalidOp, ""},  // unnormal
    {0x4005, 0x0000000000000000, 0x133F, Outcome::kText, "NAN"},    // pseudo-zero, all masked
};

TEST_F(SlowReferenceTextTest, KnownCasesHoldForTheReferenceAndTheCore) {
  for (const KnownCase& c : kKnownCases) {
    const Extended value(c.signExponent, c.significand);
    SCOPED_TRACE(Hex(value) + " control word " + Word(c.controlWord));
    const slow::TextResult ref =
        slow::NumberToText(value, static_cast<FaultFlags>(c.controlWord & kAllFaults), '.');
    EXPECT_EQ(Name(ref.outcome), std::string(Name(c.outcome)));
    if (c.outcome == Outcome::kText) {
      EXPECT_EQ(ref.text, c.text);
    }
    Mismatches mismatches("NumberToText");
    Judge(mismatches, "known", value, c.controlWord, '.');
    Judge(mismatches, "known", value, c.controlWord, ',');
  }
}

// The reference's own footing: the powers of ten and decimal exponents it scales with.
TEST(SlowReferenceFootingTest, PowersOfTenAndDecimalExponents) {
  // Exact up to 10^27: 5^27 still fits the significand.
  for (int n = 0; n <= 27; ++n) {
    const Extended p = slow::NearestPowerOfTen(n);
    const int shift = p.ExponentField() - 16383 - 63;
    EXPECT_EQ(slow::Compare(BigNat(p.Significand()).ShiftedLeft(std::max(shift, 0)),
                            slow::PowerOfTen(n).ShiftedLeft(std::max(-shift, 0))),
              0)
        << n;
    EXPECT_EQ(slow::DecimalExponent(p), n + 1) << n;
    EXPECT_EQ(slow::DecimalExponent(FromOrdinal(false, *Moved(OrdinalOf(p), -1))), n) << n;
  }
  EXPECT_EQ(Hex(slow::NearestPowerOfTen(-1)), "3FFB:CCCCCCCCCCCCCCCD");
  EXPECT_EQ(Hex(slow::NearestPowerOfTen(28)), "405C:813F3978F8940984");  // the first inexact
  EXPECT_EQ(slow::DecimalExponent(Extended(0, 1)), -4950);
  EXPECT_EQ(slow::DecimalExponent(Extended(0, 0x7FFFFFFFFFFFFFFF)), -4931);
  EXPECT_EQ(slow::DecimalExponent(Extended(0x7FFE, ~std::uint64_t{0})), 4933);
}

}  // namespace
}  // namespace calc
