// Static text. AutoSize is always on: after the form is built the label takes exactly the
// size of its caption in its font, its top-left corner staying where it is. The caption is
// plain text, never markup, on one line (no word wrap), and its background is painted in the
// label's colour, which it takes from the form. A label never takes the focus.
#pragma once

#include <QLabel>

#include <string>
#include <string_view>

#include "forms/TControl.h"

namespace forms {

class TLabel : public QLabel, public TControl {
 public:
  explicit TLabel(QWidget* parent);
  QWidget* Widget() override { return this; }
  // Its own settings: "Caption". The font settings are common ones.
  void ApplyProperty(const Property& property, const MethodLookup& methods) override;
  void Loaded() override;  // AutoSize

  // Also resizes the label to the new caption.
  void SetCaption(std::string_view caption);
  std::string Caption() const;

 private:
  void AdjustSize();
};

}  // namespace forms
