// Any 80-bit pattern (the first 10 input bytes, significand first, as the x87 unit stores
// it): a number text of 1 to 23 bytes in the general format, or EInvalidOp for the
// encodings the unit refuses as operands.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"

namespace {

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// An optional "-", digits, at most one mark followed by digits, and at most one exponent
// "E", an optional "-" and 1 to 4 digits.
bool IsFiniteNumberText(std::string_view text) {
  std::size_t at = text.starts_with('-') ? 1 : 0;
  std::size_t end = SkipDigits(text, at);
  if (end == at) return false;
  if (end < text.size() && text[end] == calc::DecimalMark) {
    at = end + 1;
    end = SkipDigits(text, at);
    if (end == at) return false;
  }
  if (end == text.size()) return true;
  if (text[end] != 'E') return false;
  at = end + 1;
  if (at < text.size() && text[at] == '-') ++at;
  end = SkipDigits(text, at);
  return end > at && end - at <= 4 && end == text.size();
}

bool IsNumberTextOf(const calc::Extended& value, std::string_view text) {
  if (text.size() < 1 || text.size() > 23) return false;
  switch (value.Classify()) {
    case calc::Extended::Class::kZero:
      return text == "0";
    case calc::Extended::Class::kInfinity:
      return text == (value.IsNegative() ? "-INF" : "INF");
    case calc::Extended::Class::kQuietNaN:
    case calc::Extended::Class::kSignalingNaN:
      return text == "NAN";
    case calc::Extended::Class::kUnsupported:
      // Pseudo-infinities and pseudo-NaNs may be written as the special value they resemble.
      if (!value.IsFinite()) return text == "NAN" || text == "INF" || text == "-INF";
      [[fallthrough]];
    default:
      return IsFiniteNumberText(text) && text.starts_with('-') == value.IsNegative();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  calc::InitArithmetic();
  calc::DecimalMark = ',';
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&significand, data, sizeof significand);  // little-endian hosts only
  std::memcpy(&signExponent, data + 8, sizeof signExponent);
  const calc::Extended value(signExponent, significand);

  char buffer[calc::kNumberTextCapacity];
  try {
    const std::string_view text = calc::NumberToText(value, buffer);
    if (text.data() < buffer || text.data() + text.size() > buffer + sizeof buffer) std::abort();
    if (!IsNumberTextOf(value, text)) std::abort();
    if (calc::NumberToText(value) != text) std::abort();
  } catch (const calc::EInvalidOp&) {
    if (value.Classify() != calc::Extended::Class::kUnsupported) std::abort();
  }
  if (calc::ControlWord() != calc::DefaultControlWord) std::abort();
  return 0;
}
