// The two readings behind TextToInt, apart from its error: the quick one for the usual text
// of a few plain digits, tried first, and the full rules for every text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace calc::detail {

// True, with the number in `value`, for a text of one to nine decimal digits and nothing
// else; false for every other text, which the full rules then read.
bool ReadShortDecimal(std::string_view text, std::int32_t& value);

// The whole number of `text` by the full rules, or nothing when TextToInt rejects it.
std::optional<std::int32_t> ParseInteger(std::string_view text);

}  // namespace calc::detail
