// The frame the window manager is going to draw around a top-level window, asked of it before
// the window is first shown, so that the window can be placed once with its outer rectangle
// exact instead of being placed with a frame assumed and moved again once it is framed.
#pragma once

#include <QMargins>

#include <cstdint>
#include <optional>

class QWidget;

namespace forms {

// One question to a window manager that answers requests for frame extents (on X11,
// `_NET_REQUEST_FRAME_EXTENTS`). Asked as soon as the window's settings are made, and
// answered when it is shown: the window manager answers while the controls are made, and
// nothing waits for it.
class FrameExtentsQuery {
 public:
  // Asks for the frame of `window`, creating its native window (not yet shown). Asks nothing
  // on other window systems or where no window manager says it answers.
  explicit FrameExtentsQuery(QWidget& window);

  // The frame in the window's own (device-independent) pixels; empty where nothing was asked,
  // where no answer has come, and where the native window was made anew since the question.
  std::optional<QMargins> Answer() const;

 private:
  QWidget& window_;
  std::uintptr_t asked_ = 0;          // the native window asked about; 0: nothing asked
  std::uint32_t answerProperty_ = 0;  // where the answer goes
};

// The frame of `window` as the window system counts it in the window's outer rectangle, where
// the system tells it and Qt's frame geometry leaves part of it out: on Windows, the resize
// borders. Empty elsewhere, and for a window that is none of the system's own (Qt's offscreen
// platform).
std::optional<QMargins> SystemFrame(const QWidget& window);

}  // namespace forms
