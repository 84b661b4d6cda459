// What a stored layout says, for tests that derive their expectations from it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Layout.h"

namespace forms_test {

// The whole number that `layout` stores as `setting` of the control named `control`, or of
// the form itself when `control` is empty; throws std::invalid_argument when none is stored.
inline int StoredNumber(const forms::FormLayout& layout, std::string_view control,
                        std::string_view setting) {
  const std::vector<forms::Property>* properties = control.empty() ? &layout.properties : nullptr;
  for (const forms::ControlLayout& stored : layout.controls) {
    if (stored.name == control) properties = &stored.properties;
  }
  if (properties != nullptr) {
    for (const forms::Property& property : *properties) {
      if (property.name == setting) return forms::StoredInt(property);
    }
  }
  throw std::invalid_argument("not stored: " + std::string(control) + "." + std::string(setting));
}

}  // namespace forms_test
