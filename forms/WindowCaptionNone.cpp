#include "forms/WindowCaption.h"

namespace forms {

// Built without X11's client library: Qt's caption stays.
void KeepEmptyCaption(QWidget&) {}

}  // namespace forms
