// Single-line input field with a sunken frame in the window colour, the selection shown only
// while the field has the focus. It holds at most kMaxLength characters: an insertion that
// would make its text longer (typed, pasted, dropped, committed by an input method) is
// refused whole with a beep and the text stays as it was, never cut to a part of the
// insertion that would read as another number. Its height follows its font: the font's
// character height plus the border that its stored height leaves over the layout's text
// height (21 - 13 in the main window's), set after the form is built. Entered by any means
// but a mouse press (AutoSelect), it selects its whole text, so that typing replaces it; it
// takes the arrows for its caret and leaves Enter, Esc and Tab to the window.
#pragma once

#include <QLineEdit>

#include <string>
#include <string_view>

#include "forms/TControl.h"

class QPlainTextEdit;

namespace forms {

class TEdit : public QLineEdit, public TControl {
 public:
  explicit TEdit(QWidget* parent);
  QWidget* Widget() override { return this; }
  // Its own settings: "Text".
  void ApplyProperty(const Property& property, const MethodLookup& methods) override;
  void Loaded() override;  // AutoSize: the height its font and its border give it
  WantedKeys Wants() const override { return {.arrows = true, .characters = true}; }

  // The longest text, in UTF-16 units: far above the text of any whole number (at most 11
  // characters, more only with leading spaces or zeros), and short enough for the field to stay
  // cheap. The line edit measures its whole text anew at every repaint, and the blinking
  // caret repaints it twice a second: a megabyte kept a third of a processor busy while the
  // field waited, and took half a second to paste; a hundred megabytes took 4 GB.
  static constexpr int kMaxLength = 512;

  // Throws std::length_error for a text longer than kMaxLength, leaving the field as it was.
  void SetText(std::string_view text);
  std::string Text() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// Makes the selection of a text control invisible while it lacks the focus (the selection
// itself stays): the unfocused highlight is painted in the control's own text colours.
void HideSelectionWhileUnfocused(QLineEdit& field);
void HideSelectionWhileUnfocused(QPlainTextEdit& area);

}  // namespace forms
