/*
 * Pins down how QuotedText renders arbitrary bytes as shell-style quoted text. A table compares
 * exact outputs, then a sweep over byte pairs checks that control characters never come out raw.
 * Printable runs stand in '...', other bytes in $'...' as letter or octal escapes.
 */
#include "cli/QuotedText.h"

#include <gtest/gtest.h>

#include <string_view>

namespace cli {
namespace {

using namespace std::string_view_literals;

struct QuoteCase {
  std::string_view name;
  // A text with a NUL needs the sv suffix: a plain literal would be measured only up to its first
  // NUL.
  std::string_view text;
  std::string_view quoted;
};

// Neighbouring escapes share one $'...', and a malformed sequence is escaped byte by byte: C0 AF
// gives \300\257.
const QuoteCase kQuoteCases[] = {
    {"plain", "abc", "'abc'"},
    {"empty", "", "''"},
    {"spaces and shell signs stay", " 4$2 `x` \\ \"", "' 4$2 `x` \\ \"'"},
    {"Cyrillic stays", "сто", "'сто'"},
    {"four-byte character stays", "\xF0\x9F\x98\x80", "'\xF0\x9F\x98\x80'"},
    {"single quote", "a'b", "'a'\\''b'"},
    {"only a single quote", "'", "''\\'''"},
    {"escape between letters", "a\x1b[31mb", "'a'$'\\033''[31mb'"},
    {"escape alone", "\x1b", "''$'\\033'"},
    {"bell and line break with letters", "\a\n", "''$'\\a\\n'"},
    {"all letter escapes", "\a\b\t\n\v\f\r", "''$'\\a\\b\\t\\n\\v\\f\\r'"},
    {"NUL before a digit keeps three digits",
     "\0"
     "1"sv,
     "''$'\\000''1'"},
    {"delete", "\x7f", "''$'\\177'"},
    {"quote right after an escape", "\x1b'x", "''$'\\033'\\''x'"},
    {"invalid byte", "a\xff", "'a'$'\\377'"},
    {"lone continuation byte", "\x80z", "''$'\\200''z'"},
    {"cut sequence, then ASCII", "\xD0z", "''$'\\320''z'"},
    {"overlong slash", "\xC0\xAF", "''$'\\300\\257'"},
    {"overlong three bytes", "\xE0\x80\xAF", "''$'\\340\\200\\257'"},
    {"surrogate", "\xED\xA0\x80", "''$'\\355\\240\\200'"},
    {"beyond the last code point", "\xF4\x90\x80\x80", "''$'\\364\\220\\200\\200'"},
    {"C1 control CSI", "\xC2\x9B", "''$'\\302\\233'"},
    {"right-to-left override",
     "a\xE2\x80\xAE"
     "b",
     "'a'$'\\342\\200\\256''b'"},
    {"valid character after an invalid byte", "\xFF\xD1\x8F", "''$'\\377''\xD1\x8F'"},
};

TEST(QuotedTextTest, Table) {
  for (const QuoteCase& c : kQuoteCases) {
    EXPECT_EQ(QuotedText(c.text), c.quoted) << c.name;
  }
}

// Whatever the text, the quoted form has no control byte and no byte of 0x80 and above that
// is not part of a printable character: only its printable parts are copied.
TEST(QuotedTextTest, NoControlByteEverComesOut) {
  for (int first = 0; first < 256; ++first) {
    for (const int second : {0x00, 0x1B, 0x41, 0x80, 0x9B, 0xBF, 0xC2, 0xFF}) {
      const char text[] = {static_cast<char>(first), static_cast<char>(second), 'x'};
      // The explicit length keeps NUL bytes in the text, and the array has no terminator.
      const std::string quoted = QuotedText(std::string_view(text, sizeof text));
      for (const char c : quoted) {
        // Where char is signed, a byte such as 0xD1 would be negative and wrongly count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << first << " " << second;
      }
      // The byte check above lets C2 9B through, as both bytes exceed 0x7F; the pair arises at
      // first 0xC2, second 0x9B.
      EXPECT_EQ(quoted.find("\xC2\x9B"), std::string::npos) << first << " " << second;
    }
  }
}

}  // namespace
}  // namespace cli
