// A form's stored layout as data: the form's own settings and, for each control, its class
// and settings, in the order in which they are applied when the form is built.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace forms {

// A stored value: a switch (ParentFont), a whole number (positions, sizes, font heights, tab
// orders), a text (UTF-8 captions, and names such as "clBtnFace", "bkOK", "BitBtn1Click") or,
// for lists such as a memo's Lines or a font's Style, several texts.
using PropertyValue = std::variant<bool, int, std::string_view, std::vector<std::string_view>>;

struct Property {
  std::string_view name;  // "Left", "Caption", "Font.Height", "OnClick", "Kind", ...
  PropertyValue value;
};

struct ControlLayout {
  std::string_view name;       // "Edit1"
  std::string_view className;  // "TEdit"
  std::vector<Property> properties;
};

struct FormLayout {
  std::string_view className;  // "TForm1"
  std::vector<Property> properties;
  std::vector<ControlLayout> controls;
};

// The value of `property` as the type its name calls for; a value of another type is a fault
// of the layout and throws std::invalid_argument.
template <typename Value>
const Value& ValueOf(const Property& property) {
  if (const auto* value = std::get_if<Value>(&property.value)) return *value;
  throw std::invalid_argument("stored setting of the wrong type: " + std::string(property.name));
}

inline bool StoredBool(const Property& property) {
  return ValueOf<bool>(property);
}
inline int StoredInt(const Property& property) {
  return ValueOf<int>(property);
}
inline std::string_view StoredText(const Property& property) {
  return ValueOf<std::string_view>(property);
}
inline const std::vector<std::string_view>& StoredTexts(const Property& property) {
  return ValueOf<std::vector<std::string_view>>(property);
}

// The fault of a layout that names a setting the class does not have.
inline std::invalid_argument UnknownProperty(std::string_view className, const Property& property) {
  return std::invalid_argument("unknown stored setting " + std::string(className) + "." +
                               std::string(property.name));
}

}  // namespace forms
