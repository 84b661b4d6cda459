#include "forms/TControl.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

#include "forms/Appearance.h"

namespace forms {

namespace {

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, std::string_view colorName) {
  QPalette palette = widget->palette();
  palette.setColor(role, StoredColor(colorName));
  widget->setPalette(palette);
}

}  // namespace

bool TControl::ApplyCommonProperty(const Property& property) {
  QWidget* widget = Widget();
  const std::string_view name = property.name;
  if (name == "Left") {
    widget->move(StoredInt(property), widget->y());
  } else if (name == "Top") {
    widget->move(widget->x(), StoredInt(property));
  } else if (name == "Width") {
    widget->resize(StoredInt(property), widget->height());
  } else if (name == "Height") {
    widget->resize(widget->width(), StoredInt(property));
  } else if (name == "TabOrder") {
    tabOrder_ = StoredInt(property);
  } else if (name == "ParentFont") {
    QFont font = widget->font();
    // Off: the control's font is its own and no longer follows the form's; on: it does again.
    if (StoredBool(property)) {
      font.setResolveMask(0);
    } else {
      font.setResolveMask(QFont::AllPropertiesResolved);
    }
    widget->setFont(font);
  } else if (name == "Font.Color") {
    SetPaletteColor(widget, QPalette::WindowText, StoredText(property));
    SetPaletteColor(widget, QPalette::Text, StoredText(property));
  } else if (name == "Color") {
    SetPaletteColor(widget, widget->backgroundRole(), StoredText(property));
  } else {
    QFont font = widget->font();
    if (!ApplyFontProperty(font, property, FontOwner::kControl)) return false;
    widget->setFont(font);
  }
  return true;
}

}  // namespace forms
