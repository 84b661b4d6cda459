// Reading a whole number from an input text. The text is read as bytes: every byte that is
// not a space at the start, a sign, a hexadecimal prefix or a digit of the chosen base makes
// the whole text invalid. The accumulator is unsigned and checked before every digit, so no
// text of any length can overflow it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "calc/TextToIntParse.h"

namespace calc {

namespace {

// Above these an accumulator cannot take another digit without leaving 32 bits.
constexpr std::uint32_t kMaxBeforeDecimalDigit = 214748364;
constexpr std::uint32_t kMaxBeforeHexDigit = 0x0FFFFFFF;
constexpr std::uint32_t kMaxPositive = 2147483647;
constexpr std::uint32_t kMaxNegativeMagnitude = 2147483648;

int DecimalDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of `digits` in `base`, or nothing when a byte is no digit, there is no digit at
// all, or the accumulator would leave 32 bits.
template <int (*digitValue)(char)>
std::optional<std::uint32_t> Accumulate(std::string_view digits, std::uint32_t base,
                                        std::uint32_t maxBeforeDigit) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t accumulator = 0;
  for (const char c : digits) {
    const int digit = digitValue(c);
    if (digit < 0 || accumulator > maxBeforeDigit) return std::nullopt;
    accumulator = accumulator * base + static_cast<std::uint32_t>(digit);
  }
  return accumulator;
}

std::optional<std::int32_t> Parse(std::string_view text) {
  // Only the space counts as leading blank; a tab or line break is an invalid byte.
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(start);

  const bool negative = rest.front() == '-';
  if (negative || rest.front() == '+') {
    // A sign takes decimal digits only: "-$10" and "-0x10" fail on their second byte.
    const std::optional<std::uint32_t> magnitude =
        Accumulate<DecimalDigit>(rest.substr(1), 10, kMaxBeforeDecimalDigit);
    if (!magnitude) return std::nullopt;
    if (!negative) {
      if (*magnitude > kMaxPositive) return std::nullopt;
      return static_cast<std::int32_t>(*magnitude);
    }
    if (*magnitude > kMaxNegativeMagnitude) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
  }

  std::size_t prefix = 0;
  if (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X') {
    prefix = 1;
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    prefix = 2;
  }
  if (prefix != 0) {
    const std::optional<std::uint32_t> bits =
        Accumulate<HexDigit>(rest.substr(prefix), 16, kMaxBeforeHexDigit);
    if (!bits) return std::nullopt;
    // The 32 bits read as two's complement: "$FFFFFFFF" is -1.
    return static_cast<std::int32_t>(*bits);
  }

  const std::optional<std::uint32_t> value =
      Accumulate<DecimalDigit>(rest, 10, kMaxBeforeDecimalDigit);
  if (!value || *value > kMaxPositive) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

}  // namespace

// Nine digits cannot leave the range. A plain bool and an out value rather than an optional:
// this runs once a period, and an optional returned in two parts stalls the reload of it.
bool detail::ReadShortDecimal(std::string_view text, std::int32_t& value) {
  constexpr std::size_t kSafeDigits = 9;
  if (text.empty() || text.size() > kSafeDigits) return false;
  std::uint32_t accumulator = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - '0';
    if (digit > 9) return false;
    accumulator = accumulator * 10 + digit;
  }
  value = static_cast<std::int32_t>(accumulator);
  return true;
}

std::optional<std::int32_t> detail::ParseInteger(std::string_view text) {
  return Parse(text);
}

std::int32_t TextToInt(std::string_view text) {
  std::int32_t value = 0;
  if (detail::ReadShortDecimal(text, value)) return value;
  if (const std::optional<std::int32_t> parsed = detail::ParseInteger(text)) return *parsed;
  throw EConvertError(text, " is not a valid integer value");
}

}  // namespace calc
