// Any bytes as an input text: either a whole number that reads back the same from its
// decimal form, or EConvertError naming the whole text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int32_t value = 0;
  try {
    value = calc::TextToInt(text);
  } catch (const calc::EConvertError& error) {
    const std::string expected = "'" + std::string(text) + "' is not a valid integer value";
    if (error.Message() != expected) std::abort();
    return 0;
  }
  if (calc::TextToInt(std::to_string(value)) != value) std::abort();
  return 0;
}
