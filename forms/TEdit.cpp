#include "forms/TEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QPlainTextEdit>
#include <QString>
#include <QValidator>

#include <stdexcept>
#include <string>
#include <variant>

#include "forms/QtText.h"
#include "forms/TForm.h"

namespace forms {

namespace {

// Refuses a text longer than the field takes, with a beep. The line edit cuts every
// insertion to its maximum length, one unit more than the field takes, before it asks; a
// refused change is undone whole.
class LengthLimit final : public QValidator {
 public:
  explicit LengthLimit(QObject* parent) : QValidator(parent) {}
  State validate(QString& input, int& /*position*/) const override {
    if (input.size() <= TEdit::kMaxLength) return Acceptable;
    QApplication::beep();
    return Invalid;
  }
};

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // One more than the field takes: an insertion of any length is cut first, so that
  // neither its undo steps nor its layout grow with it, and is then seen to be too long.
  setMaxLength(kMaxLength + 1);
  setValidator(new LengthLimit(this));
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
  const QString converted = FromUtf8(text);
  if (converted.size() > kMaxLength) {
    throw std::length_error("a field takes at most " + std::to_string(kMaxLength) + " characters");
  }
  setText(converted);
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

namespace {

// Text controls paint an unfocused selection with the Inactive group's highlight colours: a
// field once its window is inactive, the output area as soon as it lacks the focus. Those
// colours are the control's background and text while it has a selection to hide, and the
// active ones while it has none: a control whose two groups differ is repainted whenever its
// window is activated or deactivated, and one without a selection has nothing to show then.
void HideSelection(QWidget& textControl, bool selection) {
  QPalette palette = textControl.palette();
  palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                   palette.brush(selection ? QPalette::Inactive : QPalette::Active,
                                 selection ? QPalette::Base : QPalette::Highlight));
  palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                   palette.brush(selection ? QPalette::Inactive : QPalette::Active,
                                 selection ? QPalette::Text : QPalette::HighlightedText));
  if (palette != textControl.palette()) textControl.setPalette(palette);
}

}  // namespace

void HideSelectionWhileUnfocused(QLineEdit& field) {
  HideSelection(field, field.hasSelectedText());
  QObject::connect(&field, &QLineEdit::selectionChanged, &field,
                   [&field] { HideSelection(field, field.hasSelectedText()); });
}

void HideSelectionWhileUnfocused(QPlainTextEdit& area) {
  HideSelection(area, area.textCursor().hasSelection());
  QObject::connect(&area, &QPlainTextEdit::selectionChanged, &area,
                   [&area] { HideSelection(area, area.textCursor().hasSelection()); });
}

}  // namespace forms
