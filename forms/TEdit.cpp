#include "forms/TEdit.h"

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
