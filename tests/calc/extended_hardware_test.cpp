// The software x87 instructions against the x87 unit itself, bit for bit and flag for flag, on
// random operands from a fixed seed. Only machines with an x87 unit can run it.
#include "calc/x87/BitCast.h"
#include "calc/x87/Extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/calc/HexText.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && defined(__GNUC__)
#define CALC_HAVE_X87_UNIT 1
#else
#define CALC_HAVE_X87_UNIT 0
#endif

#if defined(__SANITIZE_ADDRESS__)
#define CALC_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define CALC_SANITIZED 1
#endif
#endif
#ifndef CALC_SANITIZED
#define CALC_SANITIZED 0
#endif

namespace calc {
namespace {

#if CALC_HAVE_X87_UNIT

// Operand pairs per instruction; fewer under the sanitizers, which slow every step.
constexpr int kSamples = CALC_SANITIZED ? 200'000 : 1'000'000;

// The memory image of an 80-bit value: significand first, then sign and exponent.
struct Memory80 {
  std::uint64_t significand;
  std::uint16_t signExponent;
};
Memory80 ToMemory(Extended x) {
  return {x.Significand(), x.SignExponent()};
}
Extended FromMemory(const Memory80& m) {
  return Extended(m.signExponent, m.significand);
}

// Loads a control word with precision control 64 bits, rounding to nearest and the given
// masks, every flag clear, for the runs of one block; the caller's word comes back at the end.
// Between the two nothing but the Unit* functions below touches the unit.
class UnitMode {
 public:
  explicit UnitMode(FaultFlags masks) : control_(static_cast<std::uint16_t>(0x1300 | masks)) {
    __asm__ __volatile__("fnstcw %0\n\tfnclex\n\tfldcw %1" : "=m"(saved_) : "m"(control_));
  }
  ~UnitMode() { __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(saved_)); }
  UnitMode(const UnitMode&) = delete;
  UnitMode& operator=(const UnitMode&) = delete;

 private:
  std::uint16_t control_;
  std::uint16_t saved_ = 0;
};

// Each run reads the status word right after the instruction and clears the flags before any
// other instruction could meet a pending unmasked fault (it would trap at the next waiting
// instruction), then leaves the register stack empty.
#define CALC_X87_CLOBBERS \
  "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory"

struct UnitResult {
  Extended value;
  FaultFlags raised;
  std::uint16_t status;
};

UnitResult Result(const Memory80& out, std::uint16_t status) {
  return {FromMemory(out), static_cast<FaultFlags>(status & kAllFaults), status};
}

UnitResult UnitMultiply(Extended a, Extended b) {
  const Memory80 first = ToMemory(a), second = ToMemory(b);
  Memory80 out{};
  std::uint16_t status = 0;
  __asm__ __volatile__(
      "fldt %[second]\n\tfldt %[first]\n\tfmul %%st(1), %%st\n\t"
      "fnstsw %[status]\n\tfnclex\n\tfstpt %[out]\n\tfstp %%st(0)"
      : [status] "=m"(status), [out] "=m"(out)
      : [first] "m"(first), [second] "m"(second)
      : CALC_X87_CLOBBERS);
  return Result(out, status);
}

UnitResult UnitDivide(Extended dividend, Extended divisor) {
  const Memory80 first = ToMemory(dividend), second = ToMemory(divisor);
  Memory80 out{};
  std::uint16_t status = 0;
  __asm__ __volatile__(
      "fldt %[second]\n\tfldt %[first]\n\tfdiv %%st(1), %%st\n\t"
      "fnstsw %[status]\n\tfnclex\n\tfstpt %[out]\n\tfstp %%st(0)"
      : [status] "=m"(status), [out] "=m"(out)
      : [first] "m"(first), [second] "m"(second)
      : CALC_X87_CLOBBERS);
  return Result(out, status);
}

UnitResult UnitRoundToInteger(Extended x) {
  const Memory80 in = ToMemory(x);
  Memory80 out{};
  std::uint16_t status = 0;
  __asm__ __volatile__("fldt %[in]\n\tfrndint\n\tfnstsw %[status]\n\tfnclex\n\tfstpt %[out]"
                       : [status] "=m"(status), [out] "=m"(out)
                       : [in] "m"(in)
                       : CALC_X87_CLOBBERS);
  return Result(out, status);
}

UnitResult UnitCompare(Extended a, Extended b) {
  const Memory80 first = ToMemory(a), second = ToMemory(b);
  std::uint16_t status = 0;
  __asm__ __volatile__("fldt %[second]\n\tfldt %[first]\n\tfcompp\n\tfnstsw %[status]\n\tfnclex"
                       : [status] "=m"(status)
                       : [first] "m"(first), [second] "m"(second)
                       : CALC_X87_CLOBBERS);
  return Result(Memory80{}, status);
}

struct UnitDouble {
  std::uint64_t bits;
  FaultFlags raised;
};

// FST rather than FSTP: a store whose fault is unmasked writes nothing and pops nothing, so
// the value is popped apart.
UnitDouble UnitToDouble(Extended x) {
  const Memory80 in = ToMemory(x);
  std::uint64_t out = 0;
  std::uint16_t status = 0;
  __asm__ __volatile__("fldt %[in]\n\tfstl %[out]\n\tfnstsw %[status]\n\tfnclex\n\tfstp %%st(0)"
                       : [status] "=m"(status), [out] "+m"(out)
                       : [in] "m"(in)
                       : CALC_X87_CLOBBERS);
  return {out, static_cast<FaultFlags>(status & kAllFaults)};
}

UnitResult UnitFromDouble(std::uint64_t bits) {
  Memory80 out{};
  std::uint16_t status = 0;
  __asm__ __volatile__("fldl %[in]\n\tfnstsw %[status]\n\tfnclex\n\tfstpt %[out]"
                       : [status] "=m"(status), [out] "=m"(out)
                       : [in] "m"(bits)
                       : CALC_X87_CLOBBERS);
  return Result(out, status);
}

#undef CALC_X87_CLOBBERS

// The mask combinations tried on every block: all masked (where every result can be
// compared), the program's default and everything reported; and, one per block in turn, each
// fault reported alone.
constexpr FaultFlags kAllMasked = kAllFaults;
constexpr FaultFlags kDefaultMasks = 0x32;
constexpr FaultFlags kNoneMasked = 0x00;
constexpr FaultFlags kSingleReported[] = {0x3E, 0x3D, 0x3B, 0x37, 0x2F, 0x1F};

// Counts mismatches and prints the first few with their operands; the text of a report is
// only made when there is one.
class Mismatches {
 public:
  explicit Mismatches(const char* operation) : operation_(operation) {}
  ~Mismatches() { EXPECT_EQ(count_, 0) << operation_ << ": mismatches with the x87 unit"; }

  void Check(bool same, FaultFlags masks, const auto& describe) {
    if (same || ++count_ > kShown) return;
    char mode[16];
    std::snprintf(mode, sizeof mode, " masks=0x%02X ", masks);
    ADD_FAILURE() << operation_ << mode << describe();
  }

 private:
  static constexpr int kShown = 12;
  const char* operation_;
  int count_ = 0;
};

// "unit: <result> flags=0x.." or, when the unit delivered no result, only the flags.
std::string Outcome(const char* who, const std::string& result, FaultFlags raised, bool delivered) {
  char flags[16];
  std::snprintf(flags, sizeof flags, " flags=0x%02X", raised);
  return std::string("\n  ") + who + ": " + (delivered ? result : "(no result)") + flags;
}

// Random operands spread over every class of the format and crowded where rounding and the
// range limits are decided.
class OperandSource {
 public:
  std::uint64_t Bits() { return engine_(); }
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  // A significand whose bits below `position` are set to one of the patterns rounding must
  // tell apart: zero, just below half, exactly half, just above half, or random.
  std::uint64_t WithLowBits(std::uint64_t significand, int position) {
    if (position <= 0 || position >= 64) return significand;
    const std::uint64_t low = (std::uint64_t{1} << position) - 1;
    const std::uint64_t half = std::uint64_t{1} << (position - 1);
    significand &= ~low;
    switch (Below(5)) {
      case 0:
        return significand;
      case 1:
        return significand | (half - 1);
      case 2:
        return significand | half;
      case 3:
        return significand | half | 1;
      default:
        return significand | (Bits() & low);
    }
  }

  // A significand of only a few leading bits, so that results are exact or exact ties.
  std::uint64_t ShortSignificand() {
    const int width = 1 + Below(40);
    const std::uint64_t bits = (Bits() >> (64 - width)) | 1 | std::uint64_t{1} << (width - 1);
    return bits << (64 - width);
  }

  std::uint64_t FullSignificand() { return Bits() | Extended::kIntegerBit; }

  std::uint16_t Sign() { return Chance(50) ? 0x8000 : 0; }

  Extended Normal(int field) {
    return Extended(static_cast<std::uint16_t>(Sign() | field),
                    Chance(20) ? ShortSignificand() : FullSignificand());
  }

  Extended Any() {
    const int kind = Below(100);
    if (kind < 40) return Normal(1 + Below(0x7FFE));
    if (kind < 55) return Normal(Extended::kExponentBias - 70 + Below(140));
    if (kind < 62) {  // denormal
      return Extended(Sign(), (Bits() >> (1 + Below(63))) | (Chance(10) ? 0 : 1));
    }
    if (kind < 65) return Extended(Sign(), FullSignificand());  // pseudo-denormal
    if (kind < 70) return Extended(Sign(), 0);
    if (kind < 75) return Extended(Sign() | 0x7FFF, Extended::kIntegerBit);
    if (kind < 80) return Extended(Sign() | 0x7FFF, FullSignificand() | (std::uint64_t{1} << 62));
    if (kind < 85) {  // signalling NaN: quiet bit clear, some fraction bit set
      const std::uint64_t fraction =
          (Bits() & 0x3FFFFFFFFFFFFFFFu) | (std::uint64_t{1} << Below(62));
      return Extended(Sign() | 0x7FFF, Extended::kIntegerBit | fraction);
    }
    if (kind < 90) {  // unnormal, pseudo-infinity, pseudo-NaN
      switch (Below(3)) {
        case 0:
          return Extended(static_cast<std::uint16_t>(Sign() | (1 + Below(0x7FFE))), Bits() >> 1);
        case 1:
          return Extended(Sign() | 0x7FFF, 0);
        default:
          return Extended(Sign() | 0x7FFF, (Bits() >> 1) | 1);
      }
    }
    return Normal(1 + Below(0x7FFE));
  }

  // Two NaNs whose significands are equal or differ only in the quiet bit, signs at random.
  std::pair<Extended, Extended> NaNPair() {
    const std::uint64_t significand = FullSignificand() | (Chance(50) ? std::uint64_t{1} << 62 : 1);
    const std::uint64_t other = Chance(50) ? significand : significand ^ (std::uint64_t{1} << 62);
    return {Extended(Sign() | 0x7FFF, significand),
            Extended(Sign() | 0x7FFF, other | (other == Extended::kIntegerBit ? 1 : 0))};
  }

  // A biased exponent for a result near a limit of the extended range.
  int NearLimit() {
    switch (Below(4)) {
      case 0:
        return 0x7FFE - 2 + Below(5);  // overflow
      case 1:
        return 2 - Below(5);  // the edge of the normal range
      default:
        return -Below(70);  // the denormal range and below it
    }
  }

  std::pair<Extended, Extended> MultiplyOperands() {
    switch (Below(7)) {
      case 0: {  // an exact tie: 33 and 32 significant bits, both odd
        const std::uint64_t a = (Bits() >> 31) | (std::uint64_t{1} << 32) | 1;
        const std::uint64_t b = (Bits() >> 32) | (std::uint64_t{1} << 31) | 1;
        const int fa = 1 + Below(0x7FFE);
        const int fb = Chance(50) ? Extended::kExponentBias - 40 + Below(80) : 1 + Below(0x7FFE);
        return {Extended(static_cast<std::uint16_t>(Sign() | fa), a << 31),
                Extended(static_cast<std::uint16_t>(Sign() | fb), b << 32)};
      }
      case 1: {  // a product near a range limit
        const Extended a = Normal(1 + Below(0x7FFE));
        int fb = NearLimit() - a.ExponentField() + Extended::kExponentBias;
        if (fb < 1 || fb > 0x7FFE) fb = 1 + Below(0x7FFE);
        Extended b = Normal(fb);
        if (Chance(30)) b = Extended(b.SignExponent(), ShortSignificand());
        return {a, b};
      }
      case 2: {  // a denormal against a large number
        const Extended a = Extended(Sign(), Bits() >> Below(64));
        return {a, Normal(0x3FFF + Below(0x3FFF))};
      }
      case 3: {
        // (2^64 - 2j) (2^63 + j) / 2^63 = 2^64 - j^2 / 2^62 lies less than half a step below
        // 2^64: just under the smallest normal value it is tiny only before rounding.
        const std::uint64_t j = 1 + (Bits() >> (Chance(50) ? 62 : 34));
        const int fa = 1 + Below(0x7FFE);
        const int fb = Extended::kExponentBias + 1 - fa - Below(2);
        if (fb < 1) return {Any(), Any()};
        return {Extended(static_cast<std::uint16_t>(Sign() | fa), 0 - 2 * j),
                Extended(static_cast<std::uint16_t>(Sign() | fb), Extended::kIntegerBit + j)};
      }
      case 4:
        return NaNPair();
      default:
        return {Any(), Any()};
    }
  }

  std::pair<Extended, Extended> DivideOperands() {
    switch (Below(6)) {
      case 0: {  // a quotient near a range limit
        const Extended a = Normal(1 + Below(0x7FFE));
        int fb = a.ExponentField() - NearLimit() + Extended::kExponentBias;
        if (fb < 1 || fb > 0x7FFE) fb = 1 + Below(0x7FFE);
        return {a, Normal(fb)};
      }
      case 1: {  // a short significand over a power of two: exact, or a tie on the denormal grid
        const int fa = 1 + Below(100);
        const int fb = Extended::kExponentBias + Below(100);
        return {Extended(static_cast<std::uint16_t>(Sign() | fa), ShortSignificand()),
                Extended(static_cast<std::uint16_t>(Sign() | fb), Extended::kIntegerBit)};
      }
      case 2: {  // equal significands, and a significand over its own neighbour
        const Extended a = Normal(1 + Below(0x7FFE));
        const std::uint64_t other = a.Significand() - (Chance(50) ? 0 : 1 + Below(3));
        return {a, Extended(static_cast<std::uint16_t>(Sign() | (1 + Below(0x7FFE))),
                            other | Extended::kIntegerBit)};
      }
      case 3:
        return NaNPair();
      default:
        return {Any(), Any()};
    }
  }

  // Values around the double's range limits and its rounding boundaries.
  Extended ForDouble() {
    if (Chance(25)) return Any();
    int exponent;  // of the leading bit
    switch (Below(4)) {
      case 0:
        exponent = 1020 + Below(6);
        break;
      case 1:
        exponent = -1022 - Below(60);
        break;
      case 2:
        exponent = -1022 + 2 - Below(5);
        break;
      default:
        exponent = -1030 + Below(2060);
        break;
    }
    // Rounding to 53 bits keeps the top 53 bits in the normal range, fewer below it.
    const int dropped = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
    const std::uint64_t significand =
        dropped >= 64 ? FullSignificand() : WithLowBits(FullSignificand(), dropped);
    return Extended(static_cast<std::uint16_t>(Sign() | (exponent + Extended::kExponentBias)),
                    Chance(5) ? ~std::uint64_t{0} - Below(4096) : significand);
  }

  Extended ForRounding() {
    if (Chance(20)) return Any();
    const int exponent = -3 + Below(70);
    const int fractionBits = 63 - exponent;
    return Extended(static_cast<std::uint16_t>(Sign() | (exponent + Extended::kExponentBias)),
                    WithLowBits(FullSignificand(), fractionBits > 63 ? 63 : fractionBits));
  }

  std::uint64_t DoubleBits() {
    const std::uint64_t sign = Chance(50) ? std::uint64_t{1} << 63 : 0;
    const std::uint64_t fraction = Bits() >> 12;
    switch (Below(6)) {
      case 0:
        return sign | (fraction >> Below(52));  // subnormal or zero
      case 1:
        return sign | std::uint64_t{0x7FF} << 52 | (Chance(20) ? 0 : fraction >> Below(52));
      default:
        return Bits();
    }
  }

  std::pair<Extended, Extended> CompareOperands() {
    const Extended a = Any();
    switch (Below(4)) {
      case 0:
        return {a, a};
      case 1:
        return {a, Extended(a.SignExponent() ^ 0x8000, a.Significand())};
      case 2:  // a pseudo-denormal against the normal value it equals
        return {Extended(Sign(), FullSignificand()),
                Extended(Sign() | 1, a.Significand() | Extended::kIntegerBit)};
      default:
        return {a, Any()};
    }
  }

 private:
  std::mt19937_64 engine_{0x5EED0F87};
};

// Whether the unit delivers a result: none of the faults it raised is reported.
bool Delivered(FaultFlags raised, FaultFlags masks) {
  return (raised & ~masks & kAllFaults) == 0;
}

// Samples go in blocks: the unit computes a whole block under one control word, then the
// software forms are checked against it, under every mask combination when `withMasks`.
constexpr int kBlock = 4096;

template <typename Sample, typename Unit>
void RunBlocks(OperandSource& source, Sample (OperandSource::*draw)(), bool withMasks,
               const auto& runUnit, const auto& check) {
  std::vector<Sample> samples(kBlock);
  std::vector<Unit> unit(kBlock);
  for (int block = 0; block * kBlock < kSamples; ++block) {
    for (Sample& sample : samples) sample = (source.*draw)();
    const FaultFlags masksOfBlock[] = {kAllMasked, kDefaultMasks, kNoneMasked,
                                       kSingleReported[block % std::size(kSingleReported)]};
    for (const FaultFlags masks : masksOfBlock) {
      if (masks != kAllMasked && !withMasks) break;
      {
        const UnitMode mode(masks);
        for (int i = 0; i < kBlock; ++i) unit[i] = runUnit(samples[i]);
      }
      for (int i = 0; i < kBlock; ++i) check(samples[i], unit[i], masks);
    }
  }
}

using Pair = std::pair<Extended, Extended>;

void CheckBinary(bool divide) {
  OperandSource source;
  Mismatches mismatches(divide ? "Divide" : "Multiply");
  RunBlocks<Pair, UnitResult>(
      source, divide ? &OperandSource::DivideOperands : &OperandSource::MultiplyOperands, true,
      [divide](const Pair& p) {
        return divide ? UnitDivide(p.first, p.second) : UnitMultiply(p.first, p.second);
      },
      [&](const Pair& p, const UnitResult& unit, FaultFlags masks) {
        FaultFlags raised = 0;
        const Extended ours = divide ? x87::Divide(p.first, p.second, masks, raised)
                                     : x87::Multiply(p.first, p.second, masks, raised);
        const bool delivered = Delivered(unit.raised, masks);
        mismatches.Check(raised == unit.raised && (!delivered || ours == unit.value), masks, [&] {
          return Hex(p.first) + (divide ? " / " : " * ") + Hex(p.second) +
                 Outcome("unit", Hex(unit.value), unit.raised, delivered) +
                 Outcome("ours", Hex(ours), raised, delivered);
        });
      });
}

TEST(ExtendedHardwareTest, MultiplyMatchesTheUnit) {
  CheckBinary(false);
}

TEST(ExtendedHardwareTest, DivideMatchesTheUnit) {
  CheckBinary(true);
}

TEST(ExtendedHardwareTest, ToDoubleMatchesTheUnit) {
  OperandSource source;
  Mismatches mismatches("ToDouble");
  RunBlocks<Extended, UnitDouble>(
      source, &OperandSource::ForDouble, true, UnitToDouble,
      [&](Extended x, const UnitDouble& unit, FaultFlags masks) {
        FaultFlags raised = 0;
        const auto ours = calc::x87::BitCast<std::uint64_t>(x87::ToDouble(x, masks, raised));
        const bool delivered = Delivered(unit.raised, masks);
        mismatches.Check(raised == unit.raised && (!delivered || ours == unit.bits), masks, [&] {
          return Hex(x) + Outcome("unit", Hex(unit.bits), unit.raised, delivered) +
                 Outcome("ours", Hex(ours), raised, delivered);
        });
      });
}

// The instructions whose software form takes no masks: what they raise is what the unit
// raises with every fault masked. (Under an unmasked denormal fault the unit stops at the
// denormal operand, but that fault is then reported first in any case.)
TEST(ExtendedHardwareTest, RoundToIntegerMatchesTheUnit) {
  OperandSource source;
  Mismatches mismatches("RoundToInteger");
  RunBlocks<Extended, UnitResult>(
      source, &OperandSource::ForRounding, false, UnitRoundToInteger,
      [&](Extended x, const UnitResult& unit, FaultFlags masks) {
        FaultFlags raised = 0;
        const Extended ours = x87::RoundToInteger(x, raised);
        mismatches.Check(raised == unit.raised && ours == unit.value, masks, [&] {
          return Hex(x) + Outcome("unit", Hex(unit.value), unit.raised, true) +
                 Outcome("ours", Hex(ours), raised, true);
        });
      });
}

TEST(ExtendedHardwareTest, FromDoubleMatchesTheUnit) {
  OperandSource source;
  Mismatches mismatches("FromDouble");
  RunBlocks<std::uint64_t, UnitResult>(
      source, &OperandSource::DoubleBits, false, UnitFromDouble,
      [&](std::uint64_t bits, const UnitResult& unit, FaultFlags masks) {
        FaultFlags raised = 0;
        const Extended ours = x87::FromDoubleBits(bits, raised);
        mismatches.Check(raised == unit.raised && ours == unit.value, masks, [&] {
          return Hex(bits) + Outcome("unit", Hex(unit.value), unit.raised, true) +
                 Outcome("ours", Hex(ours), raised, true);
        });
      });
}

const char* OrderingName(Ordering ordering) {
  constexpr const char* kNames[] = {"less", "equal", "greater", "unordered"};
  return kNames[static_cast<int>(ordering)];
}

TEST(ExtendedHardwareTest, CompareMatchesTheUnit) {
  OperandSource source;
  Mismatches mismatches("Compare");
  RunBlocks<Pair, UnitResult>(
      source, &OperandSource::CompareOperands, false,
      [](const Pair& p) { return UnitCompare(p.first, p.second); },
      [&](const Pair& p, const UnitResult& unit, FaultFlags masks) {
        // Condition codes C3 C2 C0: 000 greater, 001 less, 100 equal, 111 unordered.
        const int codes = (unit.status >> 8 & 1) | (unit.status >> 9 & 2) | (unit.status >> 12 & 4);
        const Ordering expected = codes == 0   ? Ordering::kGreater
                                  : codes == 1 ? Ordering::kLess
                                  : codes == 4 ? Ordering::kEqual
                                               : Ordering::kUnordered;
        FaultFlags raised = 0;
        const Ordering ours = x87::Compare(p.first, p.second, raised);
        mismatches.Check(raised == unit.raised && ours == expected, masks, [&] {
          return Hex(p.first) + " ? " + Hex(p.second) +
                 Outcome("unit", OrderingName(expected), unit.raised, true) +
                 Outcome("ours", OrderingName(ours), raised, true);
        });
      });
}

// The caller's control word survives the runs, and no fault is left pending.
TEST(ExtendedHardwareTest, LeavesTheUnitAsItWas) {
  std::uint16_t before = 0, after = 0, status = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(before));
  {
    const UnitMode mode(0x00);
    UnitDivide(Extended(0x3FFF, Extended::kIntegerBit), Extended());
    UnitToDouble(Extended(0x7FFE, Extended::kIntegerBit));
  }
  __asm__ __volatile__("fnstcw %0\n\tfnstsw %1" : "=m"(after), "=m"(status));
  EXPECT_EQ(before, after);
  EXPECT_EQ(status & 0x80, 0) << "a fault is pending";
  EXPECT_EQ(status & 0x3800, 0) << "the register stack moved";
}

#else

TEST(ExtendedHardwareTest, NeedsAnX87Unit) {
  GTEST_SKIP() << "this machine has no x87 unit to compare with";
}

#endif

}  // namespace
}  // namespace calc
