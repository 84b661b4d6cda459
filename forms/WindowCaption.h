// The caption the window system shows for a top-level window: its title as it is. Qt hands the
// window system a caption of its own for a window whose title is empty: the application's
// name, or the executable's file name where that is empty too.
#pragma once

class QWidget;

namespace forms {

// Gives the window system the empty caption of `window` where its title is empty; a title
// that is not empty reaches it from Qt as it is. Called once the native window exists and
// before it is mapped, since Qt writes its caption when it makes the native window and when
// the title changes. Only on X11: elsewhere Qt's caption stays.
void KeepEmptyCaption(QWidget& window);

}  // namespace forms
