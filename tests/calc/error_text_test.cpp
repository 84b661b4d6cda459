#include "calc/ErrorText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FullStopCase {
  std::string message;
  std::string shown;
};

const FullStopCase kFullStopCases[] = {
    {"", ""},
    {"Floating point overflow", "Floating point overflow."},
    {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
    // The full stop itself and the bytes below it get nothing.
    {"Done.", "Done."},
    {"Stop!", "Stop!"},
    {"(see above)", "(see above)"},
    {"a,", "a,"},
    {"a-", "a-"},
    {"'x'", "'x'"},
    {"\"x\"", "\"x\""},
    {"trailing ", "trailing "},
    {"tab\t", "tab\t"},
    // The bytes just above the full stop, and the other punctuation that gets one.
    {"a/", "a/."},
    {"0", "0."},
    {"a:", "a:."},
    {"a;", "a;."},
    {"why?", "why?."},
    // Read unsigned: a Cyrillic letter in code page 1251 (0xF0) and the last byte of a UTF-8
    // Cyrillic letter (0x80) both come after the full stop.
    {"\xF0", "\xF0."},
    {"\xD1\x80", "\xD1\x80."},
    // Only the last byte counts; a NUL inside the message is kept.
    {std::string("a\0b", 3), std::string("a\0b.", 4)},
};

TEST(WithFullStopTest, AddsTheStopOnlyAfterABytePastTheFullStop) {
  for (const FullStopCase& testCase : kFullStopCases) {
    SCOPED_TRACE(testing::PrintToString(testCase.message));
    EXPECT_EQ(calc::WithFullStop(testCase.message), testCase.shown);
  }
}

}  // namespace
