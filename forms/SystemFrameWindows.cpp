#include <windows.h>

#include <QGuiApplication>
#include <QWidget>

#include <cmath>

#include "forms/FrameExtents.h"

namespace forms {

// The window's rectangle as the system has it, frame and title bar included, which is where
// the stored place and size put it. Qt's frame geometry leaves out the resize borders, which
// newer versions of Windows do not draw but count in the window's rectangle (and Wine draws).
std::optional<QMargins> SystemFrame(const QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("windows")) return std::nullopt;
  // Its native window as it is; asking for its handle would make one.
  const auto handle = reinterpret_cast<HWND>(window.internalWinId());
  RECT outer;
  RECT client;
  POINT clientOrigin = {0, 0};
  if (handle == nullptr || !GetWindowRect(handle, &outer) || !GetClientRect(handle, &client) ||
      !ClientToScreen(handle, &clientOrigin)) {
    return std::nullopt;
  }
  const QMargins pixels(clientOrigin.x - outer.left, clientOrigin.y - outer.top,
                        outer.right - (clientOrigin.x + client.right),
                        outer.bottom - (clientOrigin.y + client.bottom));
  if (pixels.isNull()) return std::nullopt;
  const qreal ratio = window.devicePixelRatioF();
  const auto logical = [ratio](int side) { return static_cast<int>(std::lround(side / ratio)); };
  return QMargins(logical(pixels.left()), logical(pixels.top()), logical(pixels.right()),
                  logical(pixels.bottom()));
}

}  // namespace forms
