#include "forms/TMemo.h"

#include <QKeyEvent>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <array>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "forms/TEdit.h"

namespace forms {

namespace {

struct ScrollBarsSetting {
  std::string_view name;
  Qt::ScrollBarPolicy horizontal;
  Qt::ScrollBarPolicy vertical;
};

constexpr std::array kScrollBarsSettings{
    ScrollBarsSetting{"ssNone", Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
    ScrollBarsSetting{"ssHorizontal", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
    ScrollBarsSetting{"ssVertical", Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
    ScrollBarsSetting{"ssBoth", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn},
};

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Words longer than the area is wide are broken anywhere rather than scrolled.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetWantTabs(false);
  setFocusPolicy(Qt::StrongFocus);
  setReadOnly(false);
  HideSelectionWhileUnfocused(*this);
}

void TMemo::ApplyProperty(const Property& property, const MethodLookup& /*methods*/) {
  if (ApplyCommonProperty(property)) return;
  if (property.name == "Lines") {
    Clear();
    for (std::string_view line : StoredTexts(property)) AppendLine(line);
    return;
  }
  if (property.name == "ScrollBars") {
    const std::string_view value = StoredText(property);
    for (const ScrollBarsSetting& setting : kScrollBarsSettings) {
      if (value == setting.name) {
        setHorizontalScrollBarPolicy(setting.horizontal);
        setVerticalScrollBarPolicy(setting.vertical);
        return;
      }
    }
    throw std::invalid_argument("TMemo: unknown ScrollBars value");
  }
  throw UnknownProperty("TMemo", property);
}

WantedKeys TMemo::Wants() const {
  return {.tab = wantTabs_,
          .arrows = true,
          .enter = wantReturns_,
          .escape = wantReturns_,
          .characters = true};
}

void TMemo::SetWantTabs(bool on) {
  wantTabs_ = on;
  setTabChangesFocus(!on);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Without WantTabs the Tab key is the window's; with Ctrl or Alt it is nobody's, and Qt's
  // editor would type it.
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !wantTabs_) {
    event->ignore();
    return;
  }
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (!enter) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  // With Alt, Enter is the system's key and types nothing.
  if (event->modifiers() & Qt::AltModifier) return;
  // Shift+Enter and Ctrl+Enter break the line just as Enter does: Qt's editor would put in a
  // line separator (U+2028) that is no line break of the text, or nothing at all.
  QKeyEvent plain(event->type(), event->key(), event->modifiers() & Qt::KeypadModifier,
                  QStringLiteral("\r"), event->isAutoRepeat(), event->count());
  QPlainTextEdit::keyPressEvent(&plain);
  event->setAccepted(plain.isAccepted());
}

void TMemo::AppendLine(std::string_view line) {
  QTextDocument& text = *document();
  // An empty last block means the text is empty or ends with a line break.
  const bool startsOwnLine = text.lastBlock().length() <= 1;
  const QString inserted = startsOwnLine ? FromUtf8(line) + u'\n' : u'\n' + FromUtf8(line);
  // characterCount() counts the closing paragraph mark that every document has.
  const qsizetype length = text.characterCount() - 1;
  if (length + inserted.size() > kCapacity) return;

  QTextCursor end(&text);
  end.movePosition(QTextCursor::End);
  // Appended lines are not the user's edits: they do not pile up in the undo history.
  text.setUndoRedoEnabled(false);
  end.insertText(inserted);
  text.setUndoRedoEnabled(true);
  setTextCursor(end);
  ensureCursorVisible();
}

void TMemo::Clear() {
  clear();
}

std::string TMemo::Text() const {
  // The raw text keeps every character as typed (toPlainText would turn no-break spaces into
  // spaces); only the paragraph and line separators become "\n".
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
  return text.toStdString();
}

}  // namespace forms
