#include "forms/ErrorBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <string>

#include "calc/ErrorText.h"
#include "forms/QtText.h"
#include "forms/ScreenFit.h"
#include "forms/WindowCaption.h"

namespace forms {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// A character that can change the order in which the text around it is shown: a
// right-to-left letter, an Arabic digit, or a directional control (an embedding, an override,
// an isolate or the end of one). Text without any of these reads left to right with or
// without isolates around it.
bool TurnsDirection(char32_t c) {
  switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
      return true;
    default:
      return false;
  }
}

bool OpensIsolate(QChar c) {
  const QChar::Direction direction = c.direction();
  return direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI;
}

// One paragraph of echoed text in an isolate that nothing in it can end early or leave open:
// an isolate of its own for each end of an isolate it has too many, and an end for each one
// it leaves open. An embedding or override it leaves open ends with the isolate.
QString IsolatedParagraph(QStringView paragraph) {
  qsizetype open = 0;
  qsizetype unopened = 0;
  for (const QChar c : paragraph) {
    if (OpensIsolate(c)) {
      ++open;
    } else if (c.direction() == QChar::DirPDI) {
      if (open > 0) {
        --open;
      } else {
        ++unopened;
      }
    }
  }
  QString isolated(unopened + 1, QChar(kFirstStrongIsolate));
  isolated += paragraph;
  isolated += QString(open + 1, QChar(kPopDirectionalIsolate));
  return isolated;
}

// `text` as it is, or, where it can turn the text around it, each of its paragraphs
// isolated: no isolate reaches across a paragraph's end, where every embedding ends too.
QString Isolated(const QString& text) {
  const QList<uint> codes = text.toUcs4();
  if (std::none_of(codes.begin(), codes.end(), [](uint c) { return TurnsDirection(c); })) {
    return text;
  }
  QString result;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text.at(i).direction() != QChar::DirB) continue;
    const QStringView paragraph = QStringView(text).sliced(start, i - start);
    if (!paragraph.isEmpty()) result += IsolatedParagraph(paragraph);
    if (i < text.size()) result += text.at(i);
    start = i + 1;
  }
  return result;
}

// The label's own text document, where it has one: the label lays out and paints its text
// through it.
QTextDocument* DocumentOf(QLabel& label) {
  return label.findChild<QTextDocument*>();
}

// Lets the label break a run without spaces wherever the line ends, and still at word
// boundaries where there are any; true when that is new. Whenever the label lays out its
// text after a change of its size or of its settings (the message box changes them each time
// it sizes itself), it puts its own wrapping back on its document; it is made to do so
// first, at its own width.
bool WrapAnywhereToo(QLabel& label) {
  QTextDocument* document = DocumentOf(label);
  if (document == nullptr || !label.wordWrap()) return false;
  label.heightForWidth(label.width());
  QTextOption option = document->defaultTextOption();
  if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere) return false;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document->setDefaultTextOption(option);
  return true;
}

// A box laying out a megabyte of text takes far too long to open; the start of it tells what
// went wrong.
QString CutToLimit(QString text) {
  if (text.size() <= kErrorTextLimit) return text;
  qsizetype cut = kErrorTextLimit;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QChar(0x2026);
}

}  // namespace

QString ErrorBoxText(std::string_view message) {
  return CutToLimit(FromUtf8(calc::WithFullStop(message)));
}

QString ErrorBoxText(const calc::EConvertError& error) {
  if (!error.EchoesText()) return ErrorBoxText(error.Message());
  return CutToLimit(QLatin1Char('\'') + Isolated(FromUtf8(error.Text())) + QLatin1Char('\'') +
                    FromUtf8(calc::WithFullStop(error.AfterText())));
}

ErrorBox::ErrorBox(const QString& title, const QString& text)
    : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok) {
  setTextFormat(Qt::PlainText);  // the message may hold what the user typed
  // The button says "OK" in every language, as the window's own OK button does.
  button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  setWindowModality(Qt::ApplicationModal);
  if (QLabel* label = TextLabel()) {
    // A label lays out through a text document only when its text can be selected; the
    // document is what can wrap anywhere.
    if (label->textInteractionFlags() == Qt::NoTextInteraction) {
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    label->installEventFilter(this);
  }
}

bool ErrorBox::event(QEvent* event) {
  const bool handled = QMessageBox::event(event);
  // Shown before the native window is mapped: the window manager takes the caption as it is.
  if (event->type() == QEvent::Show) KeepEmptyCaption(*this);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::WindowActivate:
      if (isVisible()) FitToAvailableArea();
      break;
    default:
      break;
  }
  return handled;
}

bool ErrorBox::eventFilter(QObject* watched, QEvent* event) {
  // The text is painted as it was measured, after every change of the label's size or look.
  // Nothing here asks for new sizing, which would come back here.
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
      labelChanged_ = true;
      break;
    case QEvent::Paint:
      if (auto* label = qobject_cast<QLabel*>(watched); label != nullptr && labelChanged_) {
        WrapAnywhereToo(*label);
        labelChanged_ = false;
      }
      break;
    default:
      break;
  }
  return QMessageBox::eventFilter(watched, event);
}

void ErrorBox::FitToAvailableArea() {
  QLabel* label = TextLabel();
  const QScreen* screen = this->screen();
  if (label == nullptr || screen == nullptr || layout() == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins();
  const QSize room = area.size().shrunkBy(frame);
  const int width = std::min(this->width(), room.width());
  const auto heightAt = [&] {
    // Measured as it will be painted.
    if (WrapAnywhereToo(*label)) label->updateGeometry();
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                         : layout()->totalMinimumSize().height();
  };

  label->setMaximumHeight(QWIDGETSIZE_MAX);
  int height = heightAt();
  if (height > room.height()) {
    // The text gives up the lines that do not fit, from its end, and shows from its start,
    // which tells what went wrong; OK stays in view.
    label->setAlignment((label->alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
    height = heightAt();
    const int line = QFontMetrics(label->font()).lineSpacing();
    const int labelWidth = label->width() + width - this->width();
    int labelHeight = label->heightForWidth(labelWidth);
    if (labelHeight < 0) labelHeight = label->sizeHint().height();
    for (int step = 0; step < 3 && height > room.height(); ++step) {
      labelHeight -= height - room.height();
      labelHeight = std::max(line, labelHeight);
      label->setMaximumHeight(labelHeight);
      height = heightAt();
    }
  }
  const QSize size(width, std::min(height, room.height()));
  setFixedSize(size);
  const QRect outer = QRect(geometry().topLeft(), size).marginsAdded(frame);
  setGeometry(forms::FitToScreen(outer, frame, area));
  labelChanged_ = true;
  // What this changed asks for no new sizing: it is done.
  QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

QMargins ErrorBox::FrameMargins() const {
  return MeasuredFrame(*this).value_or(kAssumedFrame);
}

QLabel* ErrorBox::TextLabel() const {
  const QList<QLabel*> labels = findChildren<QLabel*>();
  const auto shows = [this](const QLabel* label) {
    return label->pixmap().isNull() && label->text() == text();
  };
  const auto found = std::find_if(labels.begin(), labels.end(), shows);
  return found != labels.end() ? *found : nullptr;
}

}  // namespace forms
