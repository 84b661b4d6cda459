#include "forms/TEdit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QString>

#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

#include "forms/QtText.h"
#include "forms/TForm.h"

namespace forms {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // QLineEdit's own default limit is 32767 characters; the field has none.
  setMaxLength(std::numeric_limits<int>::max());
  setFrame(true);
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Base);
  HideSelectionWhileUnfocused(*this);
}

void TEdit::ApplyProperty(const Property& property, const MethodLookup& /*methods*/) {
  if (ApplyCommonProperty(property)) return;
  if (property.name != "Text") throw UnknownProperty("TEdit", property);
  SetText(StoredText(property));
}

void TEdit::Loaded() {
  // Still the stored height: the scaling at creation leaves a field's height alone. It was the
  // text height of the layout's screen plus the border, which the field keeps.
  const TForm* form = FormOf(this);
  if (form == nullptr) return;
  const int border = height() - form->StoredTextHeight();
  resize(width(), QFontMetrics(font()).height() + border);
}

void TEdit::SetText(std::string_view text) {
  setText(FromUtf8(text));
}

std::string TEdit::Text() const {
  return text().toStdString();
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A press places the caret where it lands, and the field's own context menu hands the
  // focus back to a field whose selection the user may have made on purpose. Every other
  // entry (Tab, an arrow on a button, the window's activation, the return from the error
  // box) offers the whole text for replacing.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason) selectAll();
}

void HideSelectionWhileUnfocused(QWidget& textControl) {
  // Text controls paint an unfocused selection with the Inactive group's highlight colours.
  QPalette palette = textControl.palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Inactive, QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Inactive, QPalette::Text));
  textControl.setPalette(palette);
}

}  // namespace forms
