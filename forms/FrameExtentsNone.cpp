#include "forms/FrameExtents.h"

namespace forms {

// Built without X11's client library: nothing is asked, and the window is fitted once it is
// framed.
FrameExtentsQuery::FrameExtentsQuery(QWidget& window) : window_(window) {}

std::optional<QMargins> FrameExtentsQuery::Answer() const {
  return std::nullopt;
}

}  // namespace forms
