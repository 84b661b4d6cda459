// The inline forms of the instructions take a short cut for normal operands; they must give
// the bits and the flags that the complete forms give, above all where the short cut ends:
// results at the edges of the normal range, carries out of the significand, ties.
#include "calc/ExtendedInline.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>

namespace calc {
namespace {

constexpr int kBias = Extended::kExponentBias;

class OperandSource {
 public:
  // An exponent field near `centre`, or anywhere now and then.
  std::uint16_t FieldNear(int centre) {
    if (random_() % 8 == 0) return static_cast<std::uint16_t>(1 + random_() % 0x7FFE);
    const int field = centre + static_cast<int>(random_() % 9) - 4;
    return static_cast<std::uint16_t>(field < 0 ? 0 : field > 0x7FFF ? 0x7FFF : field);
  }

  // Significands that round in every way: random, all ones (a carry out of the top when
  // rounded up), a single bit, a few top bits only (exact products and quotients, ties).
  std::uint64_t Significand() {
    const std::uint64_t bits = random_();
    switch (random_() % 6) {
      case 0:
        return ~std::uint64_t{0};
      case 1:
        return Extended::kIntegerBit;
      case 2:
        return Extended::kIntegerBit | (bits & 0xFFF0000000000000u);
      case 3:
        return Extended::kIntegerBit | (bits << (random_() % 64));
      case 4:  // now and then no integer bit: a denormal or unsupported operand
        return random_() % 4 == 0 ? bits >> 1 : bits | Extended::kIntegerBit;
      default:
        return bits | Extended::kIntegerBit;
    }
  }

  Extended Near(int field) {
    const auto sign = static_cast<std::uint16_t>(random_() % 2 == 0 ? 0 : 0x8000);
    return Extended(static_cast<std::uint16_t>(sign | FieldNear(field)), Significand());
  }

  // Pairs whose product or quotient lands near the bottom or the top of the normal range,
  // or anywhere.
  std::pair<Extended, Extended> Operands(bool divide) {
    const int a = static_cast<int>(1 + random_() % 0x7FFE);
    const int targets[] = {1, 0x7FFE, static_cast<int>(1 + random_() % 0x7FFE)};
    const int target = targets[random_() % 3];
    const int b = divide ? a - target + kBias : target - a + kBias;
    return {Near(a), Near(b)};
  }

  FaultFlags Masks() { return static_cast<FaultFlags>(random_() & kAllFaults); }
  std::uint64_t Bits() { return random_(); }

 private:
  std::mt19937_64 random_{20240611};
};

std::string Hex(Extended x) {
  std::ostringstream text;
  text << std::hex << x.SignExponent() << ':' << x.Significand();
  return text.str();
}

TEST(ExtendedInlineTest, MultiplyAndDivideAgreeWithTheCompleteForms) {
  OperandSource source;
  for (int i = 0; i < 400000; ++i) {
    const bool divide = i % 2 != 0;
    const auto [a, b] = source.Operands(divide);
    const FaultFlags masks = source.Masks();
    FaultFlags fastRaised = 0, generalRaised = 0;
    const Extended fast = divide ? x87::fast::Divide(a, b, masks, fastRaised)
                                 : x87::fast::Multiply(a, b, masks, fastRaised);
    const Extended general = divide ? x87::general::Divide(a, b, masks, generalRaised)
                                    : x87::general::Multiply(a, b, masks, generalRaised);
    ASSERT_EQ(fastRaised, generalRaised) << Hex(a) << (divide ? " / " : " * ") << Hex(b);
    ASSERT_EQ(fast, general) << Hex(a) << (divide ? " / " : " * ") << Hex(b);
  }
}

TEST(ExtendedInlineTest, StoresIntoDoublesAgreeWithTheCompleteForm) {
  OperandSource source;
  // The double range ends near these exponent fields, the subnormal doubles below the first.
  const int edges[] = {kBias - 1022, kBias - 1074, kBias + 1023, kBias};
  for (int i = 0; i < 200000; ++i) {
    Extended x = source.Near(edges[i % 4]);
    // Ties and carries at the 53rd bit.
    if (i % 3 == 0) {
      x = Extended(x.SignExponent(),
                   (x.Significand() & ~std::uint64_t{0x7FF}) | (i % 2 == 0 ? 0x400 : 0x7FF));
    }
    const FaultFlags masks = source.Masks();
    FaultFlags fastRaised = 0, generalRaised = 0;
    const double fast = x87::fast::ToDouble(x, masks, fastRaised);
    const double general = x87::general::ToDouble(x, masks, generalRaised);
    ASSERT_EQ(fastRaised, generalRaised) << Hex(x);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(general)) << Hex(x);
  }
}

TEST(ExtendedInlineTest, LoadsOfDoublesAgreeWithTheCompleteForm) {
  OperandSource source;
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t bits = source.Bits();
    if (i % 4 == 0) bits &= 0x800FFFFFFFFFFFFFu;  // zeros and subnormals
    if (i % 4 == 1) bits |= 0x7FF0000000000000u;  // infinities and NaNs
    FaultFlags fastRaised = 0, generalRaised = 0;
    const Extended fast = x87::fast::FromDouble(std::bit_cast<double>(bits), fastRaised);
    const Extended general = x87::general::FromDouble(std::bit_cast<double>(bits), generalRaised);
    ASSERT_EQ(fastRaised, generalRaised) << std::hex << bits;
    ASSERT_EQ(fast, general) << std::hex << bits;
  }
}

}  // namespace
}  // namespace calc
