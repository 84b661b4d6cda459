/*
 * Checks the start-up choice of the x87 control word and the way arithmetic steps then treat
 * faults. A fake of the machine settings drives InitArithmetic through its branches, and later
 * tests load a word directly with UseControlWord. The word in force and the sticky fault flags are
 * process-wide state, so the fixture restores the stored word around each test. Under that word,
 * 0x1332, invalid operation, zero divide and overflow throw, while denormal, underflow and inexact
 * only leave flags.
 */
#include "calc/x87/ArithmeticMode.h"
#include "tests/calc/CheckedSteps.h"
#include "tests/calc/StoredModeTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <typeinfo>

namespace calc {
namespace {

using namespace steps;

// Stands in for the operating system's keyboard query and machine-wide key.
class FakeMachineSettings final : public platform::MachineSettings {
 public:
  // Type 4 is not the Japanese type 7, so an unchanged fake leads InitArithmetic to ask for no
  // subtype and open no key.
  int keyboardType = 4;
  int keyboardSubtype = 0;
  bool keyOpens = true;
  std::optional<std::uint32_t> maskValue;
  // The counters let tests check which queries were made, and that a key that opened is closed
  // again.
  int subtypeQueries = 0;
  int opens = 0;
  int closes = 0;

  int KeyboardType(int which) override {
    if (which == 1) {
      ++subtypeQueries;
      return keyboardSubtype;
    }
    return keyboardType;
  }
  bool OpenRuntimeKey() override {
    ++opens;
    return keyOpens;
  }
  // Fills the buffer least significant byte first, so 0xD2 arrives as D2 00 00 00. With no value
  // the buffer is left untouched, and whatever the caller put there beforehand stands.
  void ReadFpuMaskValue(std::uint8_t (&buffer)[4]) override {
    if (!maskValue) return;
    for (int i = 0; i < 4; ++i) buffer[i] = static_cast<std::uint8_t>(*maskValue >> (8 * i));
  }
  void CloseRuntimeKey() override { ++closes; }
};

using ArithmeticModeTest = StoredModeTest;

struct ControlWordCase {
  const char* what;
  int keyboardType;
  int keyboardSubtype;
  bool keyOpens;
  std::optional<std::uint32_t> maskValue;
  std::uint16_t expected;
};

// Where the setting applies, its low six bits replace those of 0x1332: 0xD2 & 0x3F is 0x12, which
// gives 0x1312. Subtypes 0x0D00 and 0x0400 let it apply; 0x0200 does not.
const ControlWordCase kControlWordCases[] = {
    {"other keyboard ignores the setting", 4, 0x0D00, true, 0x3F, 0x1332},
    {"Japanese keyboard of another subtype", 7, 0x0200, true, 0x3F, 0x1332},
    {"all six faults silent", 7, 0x0D00, true, 0x3F, 0x133F},
    {"all six faults reported", 7, 0x0400, true, 0x00, 0x1300},
    {"only the six masks count", 7, 0x0D00, true, 0xD2, 0x1312},
    {"high bytes of the value ignored", 7, 0x0D00, true, 0xFFFF0F3F, 0x133F},
    {"missing value keeps the stored word", 7, 0x0D00, true, std::nullopt, 0x1332},
    {"missing key keeps the stored word", 7, 0x0D00, false, 0x00, 0x1332},
};

// The mode is not reset between rows, so the rows that expect 0x1332 after a row that left 0x133F
// also prove that InitArithmetic starts from the stored word, not from the last one in force.
TEST_F(ArithmeticModeTest, InitArithmeticSettlesTheControlWord) {
  for (const ControlWordCase& c : kControlWordCases) {
    FakeMachineSettings settings;
    settings.keyboardType = c.keyboardType;
    settings.keyboardSubtype = c.keyboardSubtype;
    settings.keyOpens = c.keyOpens;
    settings.maskValue = c.maskValue;
    InitArithmetic(settings);
    EXPECT_EQ(DefaultControlWord, c.expected) << c.what;
    EXPECT_EQ(ControlWord(), c.expected) << c.what << ": the word is loaded";
    // A key that failed to open must not be closed, and one never opened needs no close.
    EXPECT_EQ(settings.closes, settings.keyOpens && settings.opens ? 1 : 0) << c.what;
  }
}

TEST_F(ArithmeticModeTest, KeyboardSubtypeIsAskedOnlyForJapaneseKeyboards) {
  FakeMachineSettings settings;
  settings.keyboardType = 4;
  InitArithmetic(settings);
  EXPECT_EQ(settings.subtypeQueries, 0);
  EXPECT_EQ(settings.opens, 0) << "the machine-wide key is not opened";
}

TEST_F(ArithmeticModeTest, ThisSystemKeepsTheStoredWord) {
  InitArithmetic();
  EXPECT_EQ(DefaultControlWord, 0x1332);
}

TEST_F(ArithmeticModeTest, ErrorForFaultFollowsTheFaultTable) {
  struct Row {
    std::uint32_t code;
    const std::type_info& type;
    const char* message;
  };
  const Row rows[] = {
      {kStatusFloatInvalidOperation, typeid(EInvalidOp), "Invalid floating point operation"},
      {kStatusFloatStackCheck, typeid(EInvalidOp), "Invalid floating point operation"},
      {kStatusFloatInexactResult, typeid(EInvalidOp), "Invalid floating point operation"},
      {kStatusFloatDivideByZero, typeid(EZeroDivide), "Floating point division by zero"},
      {kStatusFloatOverflow, typeid(EOverflow), "Floating point overflow"},
      {kStatusFloatUnderflow, typeid(EUnderflow), "Floating point underflow"},
      {kStatusFloatDenormalOperand, typeid(EUnderflow), "Floating point underflow"},
  };
  for (const Row& row : rows) {
    const std::unique_ptr<EMathError> error = ErrorForFault(row.code);
    ASSERT_NE(error, nullptr);
    // Through a reference to the base class, typeid gives the object's dynamic type, so a plain
    // EMathError would not pass for a derived one.
    const EMathError& object = *error;
    EXPECT_EQ(typeid(object), row.type) << std::hex << row.code;
    EXPECT_EQ(error->Message(), row.message) << std::hex << row.code;
  }
}

// Each set drops the winner of an earlier rank to expose the next. The order is not that of the
// mask bits: zero divide comes before denormal, although denormal has the lower bit.
TEST_F(ArithmeticModeTest, SeveralFaultsOfOneStepReportTheFirstInOrder) {
  EXPECT_EQ(ExceptionCodeFor(kAllFaults), kStatusFloatInvalidOperation);
  EXPECT_EQ(ExceptionCodeFor(kFaultInexact | kFaultZeroDivide | kFaultDenormal),
            kStatusFloatDivideByZero);
  EXPECT_EQ(ExceptionCodeFor(kFaultInexact | kFaultUnderflow | kFaultDenormal),
            kStatusFloatDenormalOperand);
  EXPECT_EQ(ExceptionCodeFor(kFaultInexact | kFaultOverflow | kFaultUnderflow),
            kStatusFloatOverflow);
  EXPECT_EQ(ExceptionCodeFor(kFaultInexact | kFaultUnderflow), kStatusFloatUnderflow);
  EXPECT_EQ(ExceptionCodeFor(kFaultInexact), kStatusFloatInexactResult);
}

const Extended kZero = ToExtended(std::int64_t{0});
const Extended kMinusFive = ToExtended(std::int64_t{-5});
const Extended kHundred = ToExtended(std::int64_t{100});

TEST_F(ArithmeticModeTest, ZeroByZeroIsInvalidWhateverTheSigns) {
  const Extended minusZero = ToExtended(-0.0);
  EXPECT_THROW(Divide(kZero, kZero), EInvalidOp);
  EXPECT_THROW(Divide(minusZero, kZero), EInvalidOp);
}

TEST_F(ArithmeticModeTest, SignedZerosPassWithoutFault) {
  // 0 * -5 gives -0, and dividing by 100 keeps the sign. The check uses signbit because -0.0 ==
  // 0.0 holds.
  const double minusZero = ToDouble(Divide(Multiply(kZero, kMinusFive), kHundred));
  EXPECT_TRUE(std::signbit(minusZero));
  const Extended plusZero = Divide(ToExtended(minusZero), kMinusFive);
  EXPECT_TRUE(plusZero.IsZero());
  EXPECT_FALSE(plusZero.IsNegative());
}

// After 1023 doublings the value is 2^1023, the highest power of two a double holds. The extended
// exponent range goes far beyond 2^1024, so only the narrowing store can overflow.
TEST_F(ArithmeticModeTest, DoublingOverflowsOnlyAtTheStoreOf2To1024) {
  const Extended two = ToExtended(std::int64_t{2});
  double value = 1;
  for (int step = 1; step <= 1023; ++step) value = ToDouble(Multiply(two, ToExtended(value)));
  EXPECT_EQ(value, std::ldexp(1.0, 1023));
  const Extended product = Multiply(two, ToExtended(value));  // the extended product is fine
  EXPECT_THROW(ToDouble(product), EOverflow);
}

// Step n leaves about 10^(-2n). Step 154 gives 1e-308, below the smallest normal double of about
// 2.2e-308. Step 161 leaves 20 units of 2^-1074; a hundredth of that is 0.2 unit, which the store
// rounds to zero at step 162.
TEST_F(ArithmeticModeTest, ShrinkingPassesThroughSubnormalsToZeroSilently) {
  const Extended one = ToExtended(std::int64_t{1});
  double value = 1;
  int firstSubnormal = 0;
  int firstZero = 0;
  for (int step = 1; step <= 170; ++step) {
    value = ToDouble(Divide(Multiply(one, ToExtended(value)), kHundred));
    if (!firstSubnormal && std::fpclassify(value) == FP_SUBNORMAL) firstSubnormal = step;
    if (!firstZero && value == 0) firstZero = step;
  }
  EXPECT_EQ(firstSubnormal, 154);
  EXPECT_EQ(firstZero, 162);
  EXPECT_EQ(RaisedFaults() & (kFaultUnderflow | kFaultDenormal | kFaultInexact),
            kFaultUnderflow | kFaultDenormal | kFaultInexact)
      << "silent faults stay flagged";
}

// The inexact flag is raised first so that finding no flags in the handler proves a reset, not
// merely that none were ever set.
TEST_F(ArithmeticModeTest, AReportedFaultResetsTheUnitBeforeTheErrorLeaves) {
  ToDouble(Divide(ToExtended(std::int64_t{1}), ToExtended(std::int64_t{3})));  // inexact: silent
  ASSERT_NE(RaisedFaults(), 0);
  try {
    Divide(kZero, kZero);
    FAIL() << "0/0 must be reported";
  } catch (const EInvalidOp&) {
    EXPECT_EQ(RaisedFaults(), 0);
    EXPECT_EQ(ControlWord(), DefaultControlWord);
  }
}

TEST_F(ArithmeticModeTest, MaskedFaultsDeliverTheDefaultResults) {
  UseControlWord(0x133F);
  EXPECT_EQ(Divide(kZero, kZero), kIndefinite);
  const Extended infinity = Divide(kMinusFive, kZero);
  EXPECT_EQ(infinity.Classify(), Extended::Class::kInfinity);
  EXPECT_TRUE(infinity.IsNegative());
  EXPECT_TRUE(std::isinf(ToDouble(Multiply(ToExtended(1e300), ToExtended(1e300)))));
}

TEST_F(ArithmeticModeTest, UnmaskedSilentFaultsAreReported) {
  // Mask bits 0x12 leave inexact unmasked: 1/3 must be rounded and throws, while 1/4 is exact and
  // passes.
  UseControlWord(0x1312);  // inexact reported
  EXPECT_THROW(Divide(ToExtended(std::int64_t{1}), ToExtended(std::int64_t{3})), EInvalidOp);
  EXPECT_NO_THROW(Divide(ToExtended(std::int64_t{1}), ToExtended(std::int64_t{4})));

  // 1e-310 is normal as an extended value but subnormal as a double, so the fault comes from the
  // store. Inexact stays masked here, or the rounded quotient would throw EInvalidOp first.
  UseControlWord(0x1322);  // underflow reported
  EXPECT_THROW(ToDouble(Divide(ToExtended(1e-300), ToExtended(1e10))), EUnderflow);

  // 5e-324 is the smallest subnormal double, so widening it is enough to raise the denormal fault,
  // with no arithmetic needed.
  UseControlWord(0x1330);  // denormal operand reported
  EXPECT_THROW(ToExtended(5e-324), EUnderflow);
}

}  // namespace
}  // namespace calc
