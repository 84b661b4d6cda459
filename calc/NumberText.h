// Reading whole numbers from input texts and writing numbers into output texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/x87/Format.h"

namespace calc {

// The decimal separator of number texts, one byte for the whole process. ReadDecimalMark
// sets it at start-up and after every settings change.
extern char DecimalMark;

// Sets DecimalMark from the user's regional settings; "." when no one-byte symbol can be had.
void ReadDecimalMark();

// Reads a signed 32-bit whole number: leading spaces, an optional sign, decimal digits, or a
// hexadecimal prefix ("$", "x", "0x") and hexadecimal digits. Anything else raises
// EConvertError with the whole text in its message.
std::int32_t TextToInt(std::string_view text);

// Room for any number text: the longest is 23 bytes ("-", 15 digits, the mark, "E-", four
// digits), and the writer, which stores the digits as whole words, needs one byte more.
inline constexpr std::size_t kNumberTextCapacity = 24;

// Writes `value` in the general format with at most 15 significant digits and DecimalMark.
// Runs under the arithmetic mode in force (a mode that reports inexact results makes it fault).
std::string NumberToText(Extended value);
// The same into a caller's buffer, without allocating; returns the text within `buffer`.
std::string_view NumberToText(Extended value, char (&buffer)[kNumberTextCapacity]);

}  // namespace calc
