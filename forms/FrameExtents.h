// The frame the window manager is going to draw around a top-level window, asked of it before
// the window is first shown, so that the window can be placed once with its outer rectangle
// exact instead of being placed with a frame assumed and moved again once it is framed.
#pragma once

#include <QMargins>

#include <chrono>
#include <cstdint>
#include <optional>

class QWidget;

namespace forms {

// One question to a window manager that answers requests for frame extents (on X11,
// `_NET_REQUEST_FRAME_EXTENTS`). Asked as soon as the window's settings are made, and
// answered when it is shown: the window manager answers meanwhile, and nothing waits for it.
class FrameExtentsQuery {
 public:
  // Asks for the frame of `window`, creating its native window (not yet shown). Asks nothing
  // on other window systems or where no window manager says it answers.
  explicit FrameExtentsQuery(QWidget& window);

  // The frame in the window's own (device-independent) pixels, waiting for the answer at
  // most 40 ms after the question; empty where nothing was asked, where no answer came, and
  // where the native window was made anew since the question.
  std::optional<QMargins> Answer() const;

  // Whether the question was asked, that is, whether a window manager frames the window.
  bool Asked() const { return asked_ != 0; }

 private:
  QWidget& window_;
  std::uintptr_t asked_ = 0;          // the native window asked about; 0: nothing asked
  std::uint32_t answerProperty_ = 0;  // where the answer goes
  std::chrono::steady_clock::time_point deadline_;
};

// Sends the requests made so far (such as showing a window) to the window system now, rather
// than when Qt's event loop next runs. Nothing to do on other window systems.
void SendPendingRequests();

}  // namespace forms
