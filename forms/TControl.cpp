/*
 * Applies the stored settings that controls have in common: place, size, tab order, font and
 * colours. A control's own ApplyProperty, such as TBitBtn's, offers a property here first and
 * tries its own names only when the answer is false.
 */
#include "forms/TControl.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

#include <array>

#include "forms/Appearance.h"

namespace forms {

bool TControl::ApplyCommonProperty(const Property& property) {
  // Inside the member, so that an entry may set the control's tab order.
  struct CommonSetting {
    std::string_view name;
    // The entries capture nothing, so they convert to plain function pointers and the table can be
    // constexpr; control and widget come in as arguments.
    void (*apply)(TControl& control, QWidget& widget, const Property& property);
  };
  static constexpr std::array kCommonSettings = {
      CommonSetting{"Left",
                    [](TControl&, QWidget& widget, const Property& property) {
                      // Each of the four geometry entries changes one number and keeps its
                      // partner, so their order is free: from (0, 0), Left 10 gives (10, 0), then
                      // Top 20 gives (10, 20).
                      widget.move(StoredInt(property), widget.y());
                    }},
      CommonSetting{"Top",
                    [](TControl&, QWidget& widget, const Property& property) {
                      widget.move(widget.x(), StoredInt(property));
                    }},
      CommonSetting{"Width",
                    [](TControl&, QWidget& widget, const Property& property) {
                      widget.resize(StoredInt(property), widget.height());
                    }},
      CommonSetting{"Height",
                    [](TControl&, QWidget& widget, const Property& property) {
                      widget.resize(widget.width(), StoredInt(property));
                    }},
      CommonSetting{"TabOrder",
                    [](TControl& control, QWidget&, const Property& property) {
                      control.tabOrder_ = StoredInt(property);
                    }},
      CommonSetting{"ParentFont",
                    [](TControl&, QWidget& widget, const Property& property) {
                      // Off: the control's font is its own and no longer follows the form's;
                      // on: it does again.
                      QFont font = widget.font();
                      // The mask marks the attributes the widget sets itself; Qt takes unmarked
                      // ones from the parent. A full mask therefore also pins values that were
                      // inherited until now.
                      font.setResolveMask(StoredBool(property)
                                              ? 0u
                                              : static_cast<uint>(QFont::AllPropertiesResolved));
                      widget.setFont(font);
                    }},
      CommonSetting{"Font.Color",
                    [](TControl&, QWidget& widget, const Property& property) {
                      // Qt widgets differ in the role they draw text with, labels using WindowText
                      // and entry fields Text, so both get the colour.
                      SetStoredColor(widget, QPalette::WindowText, StoredText(property));
                      SetStoredColor(widget, QPalette::Text, StoredText(property));
                    }},
      CommonSetting{"Color",
                    [](TControl&, QWidget& widget, const Property& property) {
                      SetStoredColor(widget, widget.backgroundRole(), StoredText(property));
                    }},
  };

  QWidget& widget = *Widget();
  for (const CommonSetting& setting : kCommonSettings) {
    if (setting.name == property.name) {
      setting.apply(*this, widget, property);
      return true;
    }
  }
  // Changed on a copy, so a name that is no font setting either leaves the widget untouched.
  QFont font = widget.font();
  if (!ApplyFontProperty(font, property, FontOwner::kControl)) return false;
  widget.setFont(font);
  return true;
}

}  // namespace forms
