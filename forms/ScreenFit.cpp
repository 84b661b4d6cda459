#include "forms/ScreenFit.h"

#include <QWidget>

#include <algorithm>

#include "forms/FrameExtents.h"

namespace forms {

namespace {

// The start of a span of `length` placed at `start` and moved, if it must, into the span
// from `first` that is `room` long; the length never exceeds the room.
int FitSpan(int start, int length, int first, int room) {
  return std::clamp(start, first, first + room - length);
}

}  // namespace

std::optional<QMargins> MeasuredFrame(const QWidget& window) {
  if (std::optional<QMargins> system = SystemFrame(window)) return system;
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  if (outer == inner) return std::nullopt;
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

QRect FitToScreen(const QRect& storedOuter, const QMargins& frame, const QRect& available) {
  QRect outer = storedOuter;
  if (!available.isEmpty() && !available.contains(storedOuter)) {
    outer.setWidth(std::min(storedOuter.width(), available.width()));
    outer.setHeight(std::min(storedOuter.height(), available.height()));
    outer.moveTo(FitSpan(storedOuter.x(), outer.width(), available.x(), available.width()),
                 FitSpan(storedOuter.y(), outer.height(), available.y(), available.height()));
  }
  return outer.marginsRemoved(frame);
}

}  // namespace forms
