// The error box: the message box in which the application shows an error that left a
// handler, and the text it shows for a message.
#pragma once

#include <QMargins>
#include <QMessageBox>
#include <QString>

#include <string_view>

#include "calc/Exceptions.h"

class QEvent;
class QLabel;

namespace forms {

// The text the box shows for a message: the message with the full stop by the rule. A
// message too long to lay out promptly is cut to its first kErrorTextLimit characters and an
// ellipsis.
inline constexpr qsizetype kErrorTextLimit = 2000;
QString ErrorBoxText(std::string_view message);
// The same for a rejected text. The text the message echoes between quote marks (what the user
// typed) goes in directional isolates of its own when it holds a right-to-left character or a
// directional control, so that it reads as one unit and nothing in it turns the program's own
// words around; the message's characters are otherwise kept.
QString ErrorBoxText(const calc::EConvertError& error);

// The box itself: `title` as caption, the stop icon, `text` shown as plain text, never as
// markup, one OK button, modal for the whole program. It always fits the available area of
// its screen, frame included: its text wraps at word boundaries where it can and anywhere
// where it must, and a text taller than the area is cut at the bottom, so that the OK button
// stays in view.
class ErrorBox final : public QMessageBox {
 public:
  ErrorBox(const QString& title, const QString& text);

 protected:
  // The message box sizes itself whenever it is shown or its layout changes; the box follows
  // that with its own fitting, and once more when the window manager has framed it.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitToAvailableArea();
  QMargins FrameMargins() const;
  QLabel* TextLabel() const;

  bool labelChanged_ = true;  // since the text was last made to wrap anywhere
};

}  // namespace forms
