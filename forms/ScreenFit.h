// Where a window goes on the screen it opens on.
#pragma once

#include <QMargins>
#include <QRect>

namespace forms {

// The window's geometry inside its frame `frame` for a stored outer rectangle: the stored
// place and size where the outer rectangle fits in `available` (the screen less its panels);
// else moved, and made smaller only where it is larger than the area, so that the whole frame
// is inside the area, as near to the stored place as it can be. An empty area keeps the stored
// rectangle.
QRect FitToScreen(const QRect& storedOuter, const QMargins& frame, const QRect& available);

}  // namespace forms
