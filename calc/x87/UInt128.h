// The two wide integer steps that 80-bit arithmetic needs: the full 128-bit product of two
// 64-bit numbers and the division of a 128-bit number by a 64-bit one. Compilers that have a
// 128-bit integer type do both in a few instructions, and on x86-64 the division is the
// processor's own instruction; elsewhere the portable forms below, built from 32-bit halves,
// give the same results.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace calc::wide {

struct UInt128 {
  std::uint64_t high;
  std::uint64_t low;
};

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

constexpr UInt128 PortableMultiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highHigh = aHigh * bHigh;
  // The middle column collects three 32-bit parts; it cannot overflow 64 bits.
  const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
  return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

// Divides high:low by divisor; the quotient must fit in 64 bits, that is high < divisor.
// Long division in base 2^32 with a normalised divisor (two quotient digits, each estimated
// from the top digits and corrected at most twice).
constexpr QuotientRemainder PortableDivide(std::uint64_t high, std::uint64_t low,
                                           std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  divisor <<= shift;
  const std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & 0xFFFFFFFFu;
  const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t rest = low << shift;
  const std::uint64_t restHigh = rest >> 32, restLow = rest & 0xFFFFFFFFu;

  // One quotient digit of (partial:next) / divisor, with the new partial remainder.
  auto digit = [&](std::uint64_t partial, std::uint64_t next, std::uint64_t& remainder) {
    std::uint64_t q = partial / divisorHigh;
    std::uint64_t r = partial - q * divisorHigh;
    while (q >= kBase || q * divisorLow > ((r << 32) | next)) {
      --q;
      r += divisorHigh;
      if (r >= kBase) break;
    }
    remainder = ((partial << 32) | next) - q * divisor;  // exact modulo 2^64
    return q;
  };
  std::uint64_t middle = 0, remainder = 0;
  const std::uint64_t q1 = digit(top, restHigh, middle);
  const std::uint64_t q0 = digit(middle, restLow, remainder);
  return {(q1 << 32) | q0, remainder >> shift};
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 NativeUInt128;

constexpr UInt128 NativeMultiply(std::uint64_t a, std::uint64_t b) {
  const NativeUInt128 product = static_cast<NativeUInt128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// The compiler's 128-bit division is a call into its run-time library, which cannot assume
// that the quotient fits in 64 bits.
constexpr QuotientRemainder NativeDivide(std::uint64_t high, std::uint64_t low,
                                         std::uint64_t divisor) {
  const NativeUInt128 dividend = (static_cast<NativeUInt128>(high) << 64) | low;
  return {static_cast<std::uint64_t>(dividend / divisor),
          static_cast<std::uint64_t>(dividend % divisor)};
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALC_HAS_HARDWARE_DIVIDE 1
// The processor's own 128/64 division, one instruction; it traps unless high < divisor.
inline QuotientRemainder HardwareDivide(std::uint64_t high, std::uint64_t low,
                                        std::uint64_t divisor) {
  std::uint64_t quotient = 0, remainder = 0;
  __asm__("divq %[divisor]"
          : "=a"(quotient), "=d"(remainder)
          : "a"(low), "d"(high), [divisor] "rm"(divisor)
          : "cc");
  return {quotient, remainder};
}
#endif

constexpr UInt128 Multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  return NativeMultiply(a, b);
#else
  return PortableMultiply(a, b);
#endif
}

// Divides high:low by divisor; the quotient must fit in 64 bits, that is high < divisor.
constexpr QuotientRemainder Divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
#if defined(CALC_HAS_HARDWARE_DIVIDE)
  if (!std::is_constant_evaluated()) return HardwareDivide(high, low, divisor);
#endif
#if defined(__SIZEOF_INT128__)
  return NativeDivide(high, low, divisor);
#else
  return PortableDivide(high, low, divisor);
#endif
}

}  // namespace calc::wide
