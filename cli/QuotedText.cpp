#include "cli/QuotedText.h"

#include <cstddef>

namespace cli {

namespace {

// Characters that are valid but show nothing of their own or act on the text around them:
// the C1 controls, line and paragraph separators, and the invisible and direction marks
// that can make a text look like another one.
struct CodePointRange {
  char32_t first;
  char32_t last;
};
constexpr CodePointRange kUnprintable[] = {
    {0x0080, 0x009F}, {0x061C, 0x061C}, {0x200B, 0x200F}, {0x2028, 0x202E},
    {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F},
};

bool IsPrintable(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= 0x20 && codePoint != 0x7F;
  for (const CodePointRange& range : kUnprintable) {
    if (codePoint >= range.first && codePoint <= range.last) return false;
  }
  return true;
}

// The bytes at the start of a text that make up one unit of the quoting: one character
// (1 to 4 bytes of valid UTF-8), or a single byte that starts no valid sequence.
struct Unit {
  std::size_t length;
  bool printable;
};

Unit NextUnit(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return {1, IsPrintable(lead)};
  constexpr Unit kInvalidByte = {1, false};
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;  // below it the sequence is an overlong form
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return kInvalidByte;
  }
  if (text.size() < length) return kInvalidByte;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return kInvalidByte;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return kInvalidByte;
  return {length, IsPrintable(codePoint)};
}

// One byte inside $'...': the shell's letter escape where it has one, else three octal
// digits, which no digit after them can lengthen.
void AppendEscaped(std::string& out, unsigned char byte) {
  constexpr std::string_view kLetters = "abtnvfr";  // bytes 7 to 13
  out += '\\';
  if (byte >= 7 && byte <= 13) {
    out += kLetters[byte - 7];
    return;
  }
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string QuotedText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  bool escaping = false;  // inside a $'...' part
  while (!text.empty()) {
    const Unit unit = NextUnit(text);
    if (!unit.printable) {
      if (!escaping) out += "'$'";
      escaping = true;
      for (std::size_t i = 0; i < unit.length; ++i) {
        AppendEscaped(out, static_cast<unsigned char>(text[i]));
      }
    } else if (text.front() == '\'') {
      // Ends either kind of quotes, adds the quote on its own and opens plain quotes again.
      out += "'\\''";
      escaping = false;
    } else {
      if (escaping) out += "''";
      escaping = false;
      out.append(text.substr(0, unit.length));
    }
    text.remove_prefix(unit.length);
  }
  out += '\'';
  return out;
}

}  // namespace cli
