// Single-line input field with a sunken frame in the window colour: no length limit of its
// own, and the selection shows only while the field has the focus. Its height follows its
// font: the font's character height plus the border that its stored height leaves over the
// layout's text height (21 - 13 in the main window's), set after the form is built.
// Entered by any means but a mouse press (AutoSelect), it selects its whole text, so that
// typing replaces it; it takes the arrows for its caret and leaves Enter, Esc and Tab to the
// window.
#pragma once

#include <QLineEdit>

#include <string>
#include <string_view>

#include "forms/TControl.h"

namespace forms {

class TEdit : public QLineEdit, public TControl {
 public:
  explicit TEdit(QWidget* parent);
  QWidget* Widget() override { return this; }
  // Its own settings: "Text".
  void ApplyProperty(const Property& property, const MethodLookup& methods) override;
  void Loaded() override;  // AutoSize: the height its font and its border give it
  WantedKeys Wants() const override { return {.arrows = true, .characters = true}; }

  void SetText(std::string_view text);
  std::string Text() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// Makes the selection of a text control invisible while it lacks the focus (the selection
// itself stays): the unfocused highlight is painted in the control's own text colours.
void HideSelectionWhileUnfocused(QWidget& textControl);

}  // namespace forms
