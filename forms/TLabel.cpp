#include "forms/TLabel.h"

#include <QFontMetrics>
#include <QString>

#include <stdexcept>
#include <string>
#include <variant>

#include "forms/QtText.h"

namespace forms {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  // Text from the layout or the program is shown as it stands: "<b>" stays "<b>".
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMargin(0);
  setIndent(0);
  setFrameShape(QFrame::NoFrame);
  // Not transparent: the background is filled with the inherited window colour.
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
}

void TLabel::ApplyProperty(const Property& property, const MethodLookup& /*methods*/) {
  if (ApplyCommonProperty(property)) return;
  if (property.name != "Caption") throw UnknownProperty("TLabel", property);
  SetCaption(StoredText(property));
}

void TLabel::Loaded() {
  AdjustSize();
}

void TLabel::SetCaption(std::string_view caption) {
  setText(FromUtf8(caption));
  AdjustSize();
}

std::string TLabel::Caption() const {
  return text().toStdString();
}

void TLabel::AdjustSize() {
  // The caption's own extent in the label's font; an empty caption keeps one line's height.
  const QSize extent = QFontMetrics(font()).size(0, text());
  resize(extent.width(), extent.height());
}

}  // namespace forms
