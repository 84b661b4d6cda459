#include "forms/TEdit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QString>

#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

namespace forms {

namespace {

// The border that the field's height adds to its font's character height.
constexpr int kBorderHeight = 8;

}  // namespace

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
  resize(width(), QFontMetrics(font()).height() + kBorderHeight);
}

void TEdit::SetText(std::string_view text) {
  setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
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
