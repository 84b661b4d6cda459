// The unit's checked instructions under short names, so that a test reads as the arithmetic
// it checks: (ToExtended(105) * amount / hundred) stored by ToDouble.
#pragma once

#include <cstdint>

#include "calc/x87/ArithmeticMode.h"
#include "calc/x87/BitCast.h"
#include "calc/x87/PowersOfTen.h"

namespace calc::steps {

using x87::kPowerOfTen;
using x87::kPowerOfTenBy32;
using x87::kPowerOfTenBy512;

inline Extended ToExtended(std::int64_t value) {  // exact, never faults
  return x87::FromInt64(value);
}
inline Extended ToExtended(double value) {
  return Checked<x87::FromDoubleBits>(calc::x87::BitCast<std::uint64_t>(value));
}
inline double ToDouble(Extended value) {
  return Checked<x87::ToDouble>(value);
}
inline Extended Multiply(Extended a, Extended b) {
  return Checked<x87::Multiply>(a, b);
}
inline Extended Divide(Extended dividend, Extended divisor) {
  return Checked<x87::Divide>(dividend, divisor);
}
inline Extended RoundToInteger(Extended value) {
  return Checked<x87::RoundToInteger>(value);
}
inline Ordering Compare(Extended a, Extended b) {
  return Checked<x87::Compare>(a, b);
}
inline Extended operator*(Extended a, Extended b) {
  return Multiply(a, b);
}
inline Extended operator/(Extended a, Extended b) {
  return Divide(a, b);
}

}  // namespace calc::steps
