#include "forms/FrameExtents.h"

namespace forms {

// Here Qt's frame geometry is the whole outer rectangle.
std::optional<QMargins> SystemFrame(const QWidget&) {
  return std::nullopt;
}

}  // namespace forms
