// The bits of a value as the failure messages of the core's tests show them: a significand
// as 16 hex digits, an extended value as its sign and exponent, a colon and its significand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "calc/x87/Format.h"

namespace calc {

inline std::string Hex(std::uint64_t bits) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
  return text;
}

inline std::string Hex(Extended x) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X:", x.SignExponent());
  return text + Hex(x.Significand());
}

}  // namespace calc
