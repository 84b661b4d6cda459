#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "calc/TextToIntParse.h"

namespace calc {
namespace {

// The value read, or nothing when the text is rejected; a rejection must name the whole text.
std::optional<std::int32_t> Read(std::string_view text) {
  try {
    return TextToInt(text);
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "'" + std::string(text) + "' is not a valid integer value");
    return std::nullopt;
  }
}

struct TextCase {
  std::string_view text;
  std::optional<std::int32_t> value;
};

using namespace std::string_view_literals;

const TextCase kTextCases[] = {
    {"100", 100},
    {"+100", 100},
    {"  100", 100},
    {"00100", 100},
    {"-0", 0},
    {"+0", 0},
    {"0", 0},
    {"00", 0},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"-0002147483648", -2147483647 - 1},
    {"$1F", 31},
    {"$1f", 31},
    {"x1F", 31},
    {"X1f", 31},
    {"0x1F", 31},
    {"0X1f", 31},
    {" $1F", 31},
    {"$7FFFFFFF", 2147483647},
    {"$80000000", -2147483647 - 1},
    {"$FFFFFFFF", -1},
    {"$00000000FFFFFFFF", -1},
    // Out of range, decimal and hexadecimal.
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"4294967295", std::nullopt},
    {"99999999999", std::nullopt},
    {"21474836470", std::nullopt},
    {"$100000000", std::nullopt},
    // No digit.
    {"", std::nullopt},
    {" ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    // Misplaced white space: only spaces, and only at the start.
    {"100 ", std::nullopt},
    {" 42 ", std::nullopt},
    {"\t100", std::nullopt},
    {"\n100", std::nullopt},
    {"- 5", std::nullopt},
    {"1 000", std::nullopt},
    // A sign and a hexadecimal prefix never combine.
    {"-$10", std::nullopt},
    {"+$10", std::nullopt},
    {"-0x10", std::nullopt},
    {"00x10", std::nullopt},
    {"$1G", std::nullopt},
    // No fractions, separators or exponents, and no bytes beyond the digits.
    {"1.5", std::nullopt},
    {"1,5", std::nullopt},
    {"1e3", std::nullopt},
    {"12a", std::nullopt},
    {"abc", std::nullopt},
    {"1\0"sv, std::nullopt},
    {"\xD0\xB0", std::nullopt},
    {"1\xFF", std::nullopt},
};

TEST(TextToIntTest, ReadsExactlyTheWholeNumbersOfTheTable) {
  for (const TextCase& row : kTextCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
    EXPECT_EQ(Read(row.text), row.value);
  }
}

TEST(TextToIntTest, LongTextsNeitherOverflowNorLoseTheirMessage) {
  // Any number of leading zeros and spaces is fine; any number of further digits is not.
  EXPECT_EQ(Read(std::string(10000, ' ') + std::string(10000, '0') + "42"), 42);
  EXPECT_EQ(Read("$" + std::string(10000, '0') + "FFFFFFFF"), -1);
  EXPECT_EQ(Read(std::string(10000, '9')), std::nullopt);
  EXPECT_EQ(Read("-" + std::string(10000, '9')), std::nullopt);
  EXPECT_EQ(Read("$" + std::string(10000, 'F')), std::nullopt);
}

// The quick reading of short digit texts must give what the full rules give, and take every
// text of one to nine plain digits: texts of digits around its length limit, and texts that
// only nearly are plain digits.
TEST(TextToIntTest, QuickReadingOfShortDigitTextsAgreesWithTheFullRules) {
  constexpr std::string_view kAlphabet = "0123456789000999 -+x$aF/:";
  const auto check = [](std::string_view text) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    std::int32_t value = 0;
    const bool plainDigits = !text.empty() && text.size() <= 9 &&
                             text.find_first_not_of("0123456789") == std::string_view::npos;
    ASSERT_EQ(detail::ReadShortDecimal(text, value), plainDigits);
    if (plainDigits) {
      ASSERT_EQ(std::optional<std::int32_t>(value), detail::ParseInteger(text));
    }
  };
  std::mt19937 random(11);
  for (int i = 0; i < 100000; ++i) {
    std::string text(random() % 12, '0');
    const bool digitsOnly = i % 2 == 0;
    for (char& c : text) c = kAlphabet[random() % (digitsOnly ? 10 : kAlphabet.size())];
    check(text);
  }
  for (const std::string_view text :
       {"", "0", "9", "999999999", "000000001", "1000000000", "2147483647", "/", ":", " 1", "1 "}) {
    check(text);
  }
}

}  // namespace
}  // namespace calc
