/*
 * Checks the software arithmetic on 80-bit extended values against expected bit patterns and fault
 * flags. Multiplication, division and the store into a double run from tables: each case gives
 * operands, masks and the exact flags to be raised, and the result bits count only when no raised
 * fault is reported. Loads, whole numbers, rounding and comparison go through local tables or
 * direct checks. The last test sets the portable 128-bit steps against the other forms of the same
 * steps, over edge values and a seeded random run.
 */
#include "calc/x87/Extended.h"
#include "calc/x87/BitCast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "calc/x87/UInt128.h"

namespace calc {
namespace {

// A set bit masks its fault, so the operation goes on and delivers a substitute result; a clear
// bit means the fault is reported. The tests rely on this polarity whenever they compute raised &
// ~masks.
constexpr FaultFlags kAllMasked = kAllFaults;
constexpr FaultFlags kDefaultMasks = 0x32;  // invalid, zero-divide and overflow reported
constexpr FaultFlags kNoneMasked = 0x00;
// The significand of a power of two. Since its lowest bit weighs 2^-63 of the integer bit, kOne |
// 3 at exponent 0 is 1 + 3 * 2^-63.
constexpr std::uint64_t kOne = Extended::kIntegerBit;

// 1 + 2^-63, 1.5 and such: a significand and the power of two of its integer bit.
constexpr Extended Value(bool negative, int exponent, std::uint64_t significand) {
  // The exponent is stored with a bias of 16383: five is 1.25 * 2^2, so its field is 2 + 16383 =
  // 0x4001 and its significand 0xA000000000000000. The sum is not checked. It must stay within 0
  // to 0x7FFF, for a larger one would run into the sign bit and a negative one would set the high
  // bits.
  return Extended(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + 16383)),
                  significand);
}
constexpr Extended Positive(int exponent, std::uint64_t significand) {
  return Value(false, exponent, significand);
}

constexpr Extended kPlusZero{};
constexpr Extended kMinusZero{0x8000, 0};
// An infinity needs the integer bit as well as the field 0x7FFF; the same field with a zero
// significand is the pseudo-infinity that the store tests expect to be invalid.
constexpr Extended kPlusInfinity{0x7FFF, kOne};
constexpr Extended kMinusInfinity{0xFFFF, kOne};
constexpr Extended kFive = Positive(2, 0xA000000000000000u);
constexpr Extended kMinusFive = Value(true, 2, 0xA000000000000000u);
// This is 2^-16382. Halving it leaves the normal range, which the denormal and underflow cases
// use.
constexpr Extended kSmallestNormal{0x0001, kOne};

struct BinaryCase {
  const char* what;
  Extended a;
  Extended b;
  FaultFlags masks;
  Extended expected;  // ignored when a raised fault is reported
  // Compared for equality, so a case must list masked faults too, and one flag too many fails it
  // as surely as one missing.
  FaultFlags raised;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BinaryCase; otherwise a failing parameter is printed as raw bytes.
void PrintTo(const BinaryCase& c, std::ostream* out) {
  *out << c.what;
}

class MultiplyTest : public ::testing::TestWithParam<BinaryCase> {};
class DivideTest : public ::testing::TestWithParam<BinaryCase> {};

// Sign with exponent and significand are compared as integers, not as numbers, so a zero of the
// wrong sign or a NaN with the wrong payload fails.
void ExpectBinary(const BinaryCase& c, Extended result, FaultFlags raised) {
  EXPECT_EQ(raised, c.raised);
  // With kDefaultMasks a raised overflow survives & ~masks, and the result is then left unchecked.
  // A raised inexact is masked there and vanishes, so the result is still compared.
  if ((c.raised & ~c.masks) == 0) {
    EXPECT_EQ(result.SignExponent(), c.expected.SignExponent());
    EXPECT_EQ(result.Significand(), c.expected.Significand());
  }
}

TEST_P(MultiplyTest, RoundsAndFlagsAsTheUnit) {
  const BinaryCase& c = GetParam();
  FaultFlags raised = 0;
  const Extended result = x87::Multiply(c.a, c.b, c.masks, raised);
  ExpectBinary(c, result, raised);
}

TEST_P(DivideTest, RoundsAndFlagsAsTheUnit) {
  const BinaryCase& c = GetParam();
  FaultFlags raised = 0;
  const Extended result = x87::Divide(c.a, c.b, c.masks, raised);
  ExpectBinary(c, result, raised);
}

// The range cases follow from the exponents. 2^16383 * -2 is -2^16384, one power past the largest
// finite field 0x7FFE. Denormals lie on a grid of 2^-16445: Extended(0, 1) is one step, and times
// 2^63 it is exactly 2^-16382, the smallest normal number. The unnormal operand has a nonzero
// field without the integer bit. Quieting a signalling NaN sets bit 62 and keeps the payload, here
// 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiplyTest,
    ::testing::Values(
        // (1 + 2^-63) * 1.5 lies halfway between two neighbours and goes to the even one:
        // up from ...01 to ...02, and from ...04 (of 1 + 3 * 2^-63) down.
        BinaryCase{"tie rounds up to even", Positive(0, kOne | 1), Positive(0, 0xC000000000000000u),
                   kAllMasked, Positive(0, 0xC000000000000002u), kFaultInexact},
        BinaryCase{"tie rounds down to even", Positive(0, kOne | 3),
                   Positive(0, 0xC000000000000000u), kAllMasked, Positive(0, 0xC000000000000004u),
                   kFaultInexact},
        BinaryCase{"zero times negative is negative zero", kPlusZero, kMinusFive, kDefaultMasks,
                   kMinusZero, 0},
        BinaryCase{"negative zero times negative is zero", kMinusZero, kMinusFive, kDefaultMasks,
                   kPlusZero, 0},
        BinaryCase{"infinity times zero is invalid", kPlusInfinity, kMinusZero, kAllMasked,
                   kIndefinite, kFaultInvalid},
        BinaryCase{"overflow masked gives infinity", Positive(16383, kOne), Value(true, 1, kOne),
                   kAllMasked, kMinusInfinity, kFaultOverflow | kFaultInexact},
        // Reported, the overflow keeps the exact significand: nothing is inexact.
        BinaryCase{"overflow reported",
                   Positive(16383, kOne),
                   Positive(1, kOne),
                   kDefaultMasks,
                   {},
                   kFaultOverflow},
        // An exact denormal result is no underflow while underflow is masked, but is one when
        // it is reported.
        BinaryCase{"exact denormal", kSmallestNormal, Positive(-1, kOne), kAllMasked,
                   Extended(0, 0x4000000000000000u), 0},
        BinaryCase{"exact denormal reported",
                   kSmallestNormal,
                   Positive(-1, kOne),
                   kNoneMasked,
                   {},
                   kFaultUnderflow},
        // 1.5 steps of the denormal grid: a tie, to the even 2.
        BinaryCase{"denormal tie goes to even", kSmallestNormal, Positive(-63, 0xC000000000000000u),
                   kAllMasked, Extended(0, 2), kFaultUnderflow | kFaultInexact},
        BinaryCase{"denormal operand", Extended(0, 1), Positive(63, kOne), kAllMasked,
                   Positive(-16382, kOne), kFaultDenormal},
        BinaryCase{"unnormal operand is invalid", Positive(0, 1), kFive, kAllMasked, kIndefinite,
                   kFaultInvalid},
        BinaryCase{"signalling NaN is quieted", Extended(0x7FFF, kOne | 5), kFive, kAllMasked,
                   Extended(0x7FFF, 0xC000000000000005u), kFaultInvalid}));

// The prefix may repeat that of the multiplications because the fixture name is part of the full
// test name. One third is 1.0101... * 2^-2 in binary: the first 64 bits are 0xAAAAAAAAAAAAAAAA and
// the rest is more than half a step, so the last digit rounds up to B. 2^-16382 / 2^100 is far
// below half a denormal step and becomes zero. Of two NaNs the chosen one brings its own sign
// along, so the result here is positive although the first operand is negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, DivideTest,
    ::testing::Values(
        BinaryCase{"one third", Positive(0, kOne), Positive(1, 0xC000000000000000u), kAllMasked,
                   Positive(-2, 0xAAAAAAAAAAAAAAABu), kFaultInexact},
        BinaryCase{"zero over negative is negative zero", kPlusZero, kMinusFive, kDefaultMasks,
                   kMinusZero, 0},
        BinaryCase{"negative zero over negative is zero", kMinusZero, kMinusFive, kDefaultMasks,
                   kPlusZero, 0},
        BinaryCase{"zero over zero", kPlusZero, kPlusZero, kAllMasked, kIndefinite, kFaultInvalid},
        BinaryCase{
            "negative zero over zero", kMinusZero, kPlusZero, kDefaultMasks, {}, kFaultInvalid},
        BinaryCase{"number over zero", kMinusFive, kPlusZero, kAllMasked, kMinusInfinity,
                   kFaultZeroDivide},
        BinaryCase{"infinity over zero is no division by zero", kPlusInfinity, kMinusZero,
                   kDefaultMasks, kMinusInfinity, 0},
        BinaryCase{"infinity over infinity", kPlusInfinity, kMinusInfinity, kAllMasked, kIndefinite,
                   kFaultInvalid},
        BinaryCase{"underflow to zero", kSmallestNormal, Positive(100, kOne), kAllMasked, kPlusZero,
                   kFaultUnderflow | kFaultInexact},
        BinaryCase{"of two NaNs the larger significand", Extended(0xFFFF, 0xC000000000000001u),
                   Extended(0x7FFF, 0xC000000000000002u), kAllMasked,
                   Extended(0x7FFF, 0xC000000000000002u), 0}));

struct ToDoubleCase {
  const char* what;
  Extended value;
  FaultFlags masks;
  // Kept as bits so that negative zero and NaN payloads can be compared exactly. Where a raised
  // fault is reported, this is a placeholder that the test does not look at.
  std::uint64_t expected;  // the double's bits
  FaultFlags raised;
};

void PrintTo(const ToDoubleCase& c, std::ostream* out) {
  *out << c.what;
}

class ToDoubleTest : public ::testing::TestWithParam<ToDoubleCase> {};

TEST_P(ToDoubleTest, StoresAsTheUnit) {
  const ToDoubleCase& c = GetParam();
  FaultFlags raised = 0;
  const double result = x87::ToDouble(c.value, c.masks, raised);
  EXPECT_EQ(raised, c.raised);
  if ((c.raised & ~c.masks) == 0) {
    EXPECT_EQ(calc::x87::BitCast<std::uint64_t>(result), c.expected);
  }
}

// 2^1024 - 2^970 is the largest double plus half its last step.
constexpr std::uint64_t kOverflowSignificand = 0xFFFFFFFFFFFFFC00u;

// A double keeps the top 53 of the 64 significand bits, so the low 11 decide the rounding and
// 0x400 is the tie. 0xFFFFFFFFFFFFFC00 is such a tie above an odd last bit: it rounds up and
// carries into the next power of two. One less leaves 0x3FF and rounds down. Below 2^-1022 the
// grid is 2^-1074, so 1.5 * 2^-1074 is a tie that goes to 2, while 1.5 * 2^-1073 is exactly 3
// steps. NaN payloads are cut, not rounded: the low bits 0xFFF leave 1, with no inexact flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToDoubleTest,
    ::testing::Values(
        ToDoubleCase{"2^1024 - 2^970 overflows", Positive(1023, kOverflowSignificand),
                     kDefaultMasks, 0, kFaultOverflow},
        ToDoubleCase{"2^1024 - 2^970 masked is infinity", Positive(1023, kOverflowSignificand),
                     kAllMasked, 0x7FF0000000000000u, kFaultOverflow | kFaultInexact},
        ToDoubleCase{"just below 2^1024 - 2^970 is the largest double",
                     Value(true, 1023, kOverflowSignificand - 1), kDefaultMasks,
                     0xFFEFFFFFFFFFFFFFu, kFaultInexact},
        ToDoubleCase{"2^1023", Positive(1023, kOne), kDefaultMasks, 0x7FE0000000000000u, 0},
        ToDoubleCase{"smallest subnormal", Positive(-1074, kOne), kDefaultMasks, 1, 0},
        ToDoubleCase{"half the smallest subnormal goes to zero", Positive(-1075, kOne),
                     kDefaultMasks, 0, kFaultUnderflow | kFaultInexact},
        ToDoubleCase{"negative half keeps its sign", Value(true, -1075, kOne), kDefaultMasks,
                     0x8000000000000000u, kFaultUnderflow | kFaultInexact},
        ToDoubleCase{"just above half the smallest subnormal", Positive(-1075, kOne | 1),
                     kDefaultMasks, 1, kFaultUnderflow | kFaultInexact},
        ToDoubleCase{"subnormal tie goes to even", Positive(-1074, 0xC000000000000000u),
                     kDefaultMasks, 2, kFaultUnderflow | kFaultInexact},
        ToDoubleCase{"exact subnormal is no underflow", Positive(-1073, 0xC000000000000000u),
                     kDefaultMasks, 3, 0},
        ToDoubleCase{"exact subnormal reported", Positive(-1073, 0xC000000000000000u), kNoneMasked,
                     0, kFaultUnderflow},
        // Rounded to 53 bits with an unbounded exponent this is 2^-1022: not tiny.
        ToDoubleCase{"rounds up into the normal range, no underflow even reported",
                     Positive(-1023, kOverflowSignificand), kNoneMasked, 0, kFaultInexact},
        ToDoubleCase{"rounds up into the normal range masked",
                     Positive(-1023, kOverflowSignificand), kAllMasked, 0x0010000000000000u,
                     kFaultInexact},
        ToDoubleCase{"extended denormal", Extended(0x8000, 1), kAllMasked, 0x8000000000000000u,
                     kFaultUnderflow | kFaultInexact},
        ToDoubleCase{"quiet NaN keeps its top bits", Extended(0xFFFF, 0xC000000000000FFFu),
                     kDefaultMasks, 0xFFF8000000000001u, 0},
        ToDoubleCase{"signalling NaN", Extended(0x7FFF, 0x8000000000000800u), kAllMasked,
                     0x7FF8000000000001u, kFaultInvalid},
        ToDoubleCase{"pseudo-infinity is invalid", Extended(0x7FFF, 0), kAllMasked,
                     0xFFF8000000000000u, kFaultInvalid},
        ToDoubleCase{"negative zero", kMinusZero, kDefaultMasks, 0x8000000000000000u, 0}));

// Doubling from 1 and storing each step: 2^1023 is stored, 2^1024 overflows at the store
// although the extended product is exact.
TEST(ExtendedTest, DoublingOverflowsOnlyAtTheStore) {
  // Before each step value is 2^(step - 1), and after the multiplication it is 2^step. The
  // extended range reaches past 2^16383, so the product itself never faults in these 1024 steps.
  Extended value = x87::FromInt64(1);
  const Extended two = x87::FromInt64(2);
  for (int step = 1; step <= 1024; ++step) {
    FaultFlags raised = 0;
    value = x87::Multiply(value, two, kDefaultMasks, raised);
    ASSERT_EQ(raised, 0) << "step " << step;
    // Only the flags matter here, so the stored double is dropped. raised is known to be zero at
    // this point, which makes the next check speak for the store alone.
    x87::ToDouble(value, kDefaultMasks, raised);
    ASSERT_EQ(raised, step < 1024 ? 0 : kFaultOverflow) << "step " << step;
  }
}

struct FromDoubleCase {
  std::uint64_t bits;
  Extended expected;
  FaultFlags raised;
};

TEST(ExtendedTest, FromDoubleIsExact) {
  // The 52 fraction bits move up by 11, below an integer bit that a double only implies: the
  // largest double has 53 ones and ends in 0x800. Subnormals have no implied bit and are
  // normalised instead. The 52 ones of 0x800FFFFFFFFFFFFF move up by 12, end in 0x000 and get the
  // exponent -1023. The signalling NaN with fraction 1 becomes payload 0x800 with bit 62 set.
  const FromDoubleCase cases[] = {
      {0x3FF0000000000000u, Positive(0, kOne), 0},
      {0xC004000000000000u, Value(true, 1, 0xA000000000000000u), 0},
      {0x7FEFFFFFFFFFFFFFu, Positive(1023, 0xFFFFFFFFFFFFF800u), 0},
      {0x0000000000000001u, Positive(-1074, kOne), kFaultDenormal},
      {0x800FFFFFFFFFFFFFu, Value(true, -1023, 0xFFFFFFFFFFFFF000u), kFaultDenormal},
      {0x8000000000000000u, kMinusZero, 0},
      {0xFFF0000000000000u, kMinusInfinity, 0},
      {0x7FF0000000000001u, Extended(0x7FFF, 0xC000000000000800u), kFaultInvalid},
      {0xFFF8000000000000u, kIndefinite, 0},
  };
  for (const FromDoubleCase& c : cases) {
    FaultFlags raised = 0;
    // The case goes in as bits, so no load of a floating-point value can quiet the signalling NaN
    // on the way.
    const Extended result = x87::FromDoubleBits(c.bits, raised);
    // This needs an equality of representations: kIndefinite is a NaN and must equal itself, and
    // the two zeros must differ for the sign to be checked.
    EXPECT_EQ(result, c.expected) << std::hex << c.bits;
    EXPECT_EQ(raised, c.raised) << std::hex << c.bits;
    // Every double comes back from its extended value unchanged (a signalling NaN quieted).
    FaultFlags stored = 0;
    const auto back = calc::x87::BitCast<std::uint64_t>(x87::ToDouble(result, kAllMasked, stored));
    // The added bit is the top fraction bit, which marks a quiet NaN: 0x7FF0000000000001 comes
    // back as 0x7FF8000000000001. The store's own flags are not checked.
    EXPECT_EQ(back, c.bits | (c.raised & kFaultInvalid ? 0x0008000000000000u : 0));
  }
}

TEST(ExtendedTest, WholeNumbersAreExact) {
  // 100 is 1.5625 * 2^6; shifted up by 57 places until its top bit reaches bit 63, it reads 0xC8
  // followed by zeros.
  EXPECT_EQ(x87::FromInt64(100), Positive(6, 0xC800000000000000u));
  EXPECT_EQ(x87::FromInt64(-1), Value(true, 0, kOne));
  EXPECT_EQ(x87::FromInt64(0), kPlusZero);
  // The magnitude 2^63 does not fit a signed 64-bit integer, so a conversion that negated the
  // value in signed arithmetic would overflow here.
  EXPECT_EQ(x87::FromInt64(std::numeric_limits<std::int64_t>::min()), Value(true, 63, kOne));
  // FromInteger takes sign and magnitude apart, which reaches -(2^64 - 1), a value outside int64.
  // All 64 bits fit the significand, so nothing is rounded. With a zero magnitude the sign is
  // dropped.
  EXPECT_EQ(x87::FromInteger(true, ~std::uint64_t{0}), Value(true, 63, ~std::uint64_t{0}));
  EXPECT_EQ(x87::FromInteger(true, 0), kPlusZero);
}

TEST(ExtendedTest, RoundToIntegerGoesToNearestEven) {
  struct Case {
    Extended value;
    Extended expected;
    FaultFlags raised;
  };
  // The exponent tells how many fraction bits remain: 63 minus the exponent, so one at 2^62 and
  // none from 2^63 on. At 2^62 the lowest bit is worth 0.5, so kOne | 3 is 2^62 + 1.5, a tie
  // between 1 and 2 that goes to kOne | 4. Results that vanish keep their sign, as -0.4 gives
  // negative zero.
  const Case cases[] = {
      {Value(true, -2, 0xCCCCCCCCCCCCCCCDu), kMinusZero, kFaultInexact},           // -0.4
      {Positive(-1, kOne), kPlusZero, kFaultInexact},                              // 0.5
      {Positive(-1, kOne | 1), Positive(0, kOne), kFaultInexact},                  // just above 0.5
      {Positive(0, 0xC000000000000000u), Positive(1, kOne), kFaultInexact},        // 1.5
      {Value(true, 1, 0xA000000000000000u), Value(true, 1, kOne), kFaultInexact},  // -2.5
      {Positive(62, kOne | 1), Positive(62, kOne), kFaultInexact},                 // 2^62 + 0.5
      {Positive(62, kOne | 3), Positive(62, kOne | 4), kFaultInexact},             // 2^62 + 1.5
      {Positive(61, kOne | 4), Positive(61, kOne | 4), 0},                      // 2^61 + 1, whole
      {Positive(1, 0xC000000000000000u), Positive(1, 0xC000000000000000u), 0},  // 3
      {Positive(63, ~std::uint64_t{0}), Positive(63, ~std::uint64_t{0}), 0},
      {Extended(0x8000, kOne), kMinusZero, kFaultDenormal | kFaultInexact},  // pseudo-denormal
      {kMinusInfinity, kMinusInfinity, 0},
      {Extended(0x7FFF, kOne | 1), Extended(0x7FFF, 0xC000000000000001u), kFaultInvalid},
  };
  for (const Case& c : cases) {
    FaultFlags raised = 0;
    EXPECT_EQ(x87::RoundToInteger(c.value, raised), c.expected)
        << std::hex << c.value.SignExponent() << ":" << c.value.Significand();
    EXPECT_EQ(raised, c.raised) << std::hex << c.value.SignExponent() << ":"
                                << c.value.Significand();
  }
}

TEST(ExtendedTest, CompareOrdersValues) {
  struct Case {
    Extended a;
    Extended b;
    Ordering expected;
    FaultFlags raised;
  };
  // The flags do not depend on whether the order is obvious: a denormal operand raises its fault
  // even against zero, and a quiet NaN raises invalid just as an unnormal does. Fields 0 and 1
  // share the scale 2^-16382, hence the equality of the pseudo-denormal.
  const Case cases[] = {
      {kMinusZero, kPlusZero, Ordering::kEqual, 0},
      {kFive, kMinusFive, Ordering::kGreater, 0},
      {kMinusFive, Value(true, 3, kOne), Ordering::kGreater, 0},  // -5 > -8
      {kMinusZero, Extended(0, 1), Ordering::kLess, kFaultDenormal},
      {kPlusInfinity, kFive, Ordering::kGreater, 0},
      // A pseudo-denormal is the value of exponent field 1 with the same significand.
      {Extended(0, kOne | 7), Extended(1, kOne | 7), Ordering::kEqual, kFaultDenormal},
      {Extended(0x7FFF, 0xC000000000000000u), kFive, Ordering::kUnordered, kFaultInvalid},
      {kFive, Positive(2, 0x2000000000000000u), Ordering::kUnordered, kFaultInvalid},  // unnormal
  };
  for (const Case& c : cases) {
    FaultFlags raised = 0;
    EXPECT_EQ(x87::Compare(c.a, c.b, raised), c.expected)
        << std::hex << c.a.SignExponent() << " ? " << c.b.SignExponent();
    EXPECT_EQ(raised, c.raised);
  }
}

// The portable wide steps give what the compiler's 128-bit type and the processor give.
TEST(ExtendedTest, PortableWideArithmeticAgrees) {
  // The fixed seed makes a failing run repeatable.
  std::mt19937_64 engine(20240601);
  // A failed ASSERT leaves only this lambda, not the test, so the loops below go on with the next
  // triple. high is a copy and may be reduced in place.
  auto check = [](std::uint64_t a, std::uint64_t b, std::uint64_t high) {
    const wide::UInt128 expected = wide::Multiply(a, b);
    const wide::UInt128 product = wide::PortableMultiply(a, b);
    ASSERT_EQ(product.high, expected.high) << std::hex << a << " * " << b;
    ASSERT_EQ(product.low, expected.low) << std::hex << a << " * " << b;
    // A zero divisor is still good for the product, but neither the reduction of high nor the
    // divisions may see it.
    if (b == 0) return;
    // The quotient of high:a by b fits exactly when high < b. With b = 2, high = 1 and a = 0 it is
    // 2^63; with high = 2 it would be 2^64.
    high %= b;  // the quotient must fit in 64 bits
    const wide::QuotientRemainder division = wide::PortableDivide(high, a, b);
    const wide::QuotientRemainder native = wide::Divide(high, a, b);
    ASSERT_EQ(division.quotient, native.quotient) << std::hex << high << ":" << a << " / " << b;
    ASSERT_EQ(division.remainder, native.remainder) << std::hex << high << ":" << a << " / " << b;
#if defined(__SIZEOF_INT128__)
    // The compiler's division, which Divide leaves aside where the processor's is at hand.
    const wide::QuotientRemainder compiler = wide::NativeDivide(high, a, b);
    ASSERT_EQ(compiler.quotient, division.quotient) << std::hex << high << ":" << a << " / " << b;
    ASSERT_EQ(compiler.remainder, division.remainder) << std::hex << high << ":" << a << " / " << b;
#endif
#if defined(CALC_HAS_HARDWARE_DIVIDE)
    const wide::QuotientRemainder hardware = wide::HardwareDivide(high, a, b);
    ASSERT_EQ(hardware.quotient, division.quotient) << std::hex << high << ":" << a << " / " << b;
    ASSERT_EQ(hardware.remainder, division.remainder) << std::hex << high << ":" << a << " / " << b;
#endif
  };
  // Constant evaluation takes the compiler's or the portable form, never the processor's.
  static_assert(wide::Divide(0x8000000000000000u, 0, 0xC000000000000000u).quotient ==
                0xAAAAAAAAAAAAAAAAu);
  // The quotient times 3 * 2^62 is 2^127 - 2^63, which leaves 2^63 of the dividend 2^127.
  static_assert(wide::Divide(0x8000000000000000u, 0, 0xC000000000000000u).remainder ==
                0x8000000000000000u);
  // Values at the ends of the 32-bit and 64-bit ranges, where a carry lost between half words
  // would show. All 729 triples are tried, including divisors of zero, for which only the product
  // is checked.
  const std::uint64_t edges[] = {0,
                                 1,
                                 2,
                                 0xFFFFFFFFu,
                                 0x100000000u,
                                 0x8000000000000000u,
                                 0x8000000000000001u,
                                 0xFFFFFFFFFFFFFFFEu,
                                 0xFFFFFFFFFFFFFFFFu};
  for (std::uint64_t a : edges)
    for (std::uint64_t b : edges)
      for (std::uint64_t high : edges) check(a, b, high);
  for (int i = 0; i < 100000; ++i) {
    // The random shift gives divisors of widely varying length, where plain 64-bit draws would
    // nearly all be long. It may also give zero, which check allows for.
    const std::uint64_t b = engine() >> (engine() % 64);
    // Even rounds force the top bit of the divisor, odd ones leave short divisors as they are. The
    // order in which the two engine() arguments are drawn is up to the compiler, so a and high may
    // be swapped between builds; any such triple is valid.
    check(engine(), b | (i % 2 == 0 ? 0x8000000000000000u : 0), engine());
  }
}

}  // namespace
}  // namespace calc
