// The application window: on Windows the hidden top-level window of the application object
// that owns the program's windows and carries its one task-bar button, with the application
// title and icon (ApplicationWindowWindows.cpp). Systems whose task bars list windows by
// application have no such window, and everything here does nothing there
// (ApplicationWindowNone.cpp).
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/Platform.h"

class QWidget;

namespace forms {

class ApplicationWindow {
 public:
  // What the system asks of the application through its window.
  struct Requests {
    std::function<void()> settingsChanged;  // the system's settings changed
    std::function<void()> close;            // the button's Close
    std::function<void()> restored;         // the button restored the minimised application
  };

  // Made hidden, with `title` as its text and the icon group MAINICON of the program's file.
  ApplicationWindow(const QString& title, Requests requests);
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  // Makes the top-level `window` owned by the application window from now on, so that it has
  // no task-bar button of its own and minimising it minimises the application.
  void Own(QWidget& window);

  // Shows the button as the program comes up in the start-up show state `start`, before the
  // main window is shown (maximised or normal) or, for kMinimizedInactive, in its place: then
  // only the minimised button shows and nothing of the program is activated.
  void ShowButton(platform::StartupShow start);

  // The system's side of it, as each system's file defines it.
  struct Native;

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace forms
