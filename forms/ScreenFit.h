// Where a window goes on the screen it opens on.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

namespace forms {

// The frame assumed around a window until its window manager's frame is known, and where none
// is drawn at all: a typical one, 4 pixels each side and a caption of 19 below the top one.
inline constexpr QMargins kAssumedFrame(4, 4 + 19, 4, 4);

// The frame the window manager has put around `window`, as the window system counts it in the
// window's outer rectangle: empty while it has none (not yet framed, or never).
std::optional<QMargins> MeasuredFrame(const QWidget& window);

// The window's geometry inside its frame `frame` for a stored outer rectangle: the stored
// place and size where the outer rectangle fits in `available` (the screen less its panels);
// else moved, and made smaller only where it is larger than the area, so that the whole frame
// is inside the area, as near to the stored place as it can be. An empty area keeps the stored
// rectangle.
QRect FitToScreen(const QRect& storedOuter, const QMargins& frame, const QRect& available);

}  // namespace forms
