// Texts between the program and Qt: the layouts, the calculation and the messages hold UTF-8,
// Qt holds UTF-16.
#pragma once

#include <QString>

#include <string_view>

namespace forms {

// The UTF-16 text of UTF-8 `text`; a malformed sequence becomes the replacement character.
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace forms
