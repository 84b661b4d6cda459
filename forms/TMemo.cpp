#include "forms/TMemo.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "forms/Accessibility.h"
#include "forms/HandlerRun.h"
#include "forms/QtText.h"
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

// A long run looks at the clock once per this many appended lines.
constexpr int kAppendsPerClockCheck = 256;

// The length of the next piece of `held`: its first lines, as many as make at most
// TMemo::kPieceCharacters characters and TMemo::kPieceLines line breaks, or the first line
// alone when that is longer. Lines are never cut.
qsizetype PieceLength(QStringView held) {
  qsizetype afterBreak = 0;
  qsizetype breaks = 0;
  for (qsizetype i = 0; i < held.size(); ++i) {
    if (i >= TMemo::kPieceCharacters && afterBreak > 0) return afterBreak;
    if (held[i] != u'\n') continue;
    afterBreak = i + 1;
    if (++breaks == TMemo::kPieceLines || afterBreak > TMemo::kPieceCharacters) return afterBreak;
  }
  return held.size();
}

}  // namespace

TMemo::TMemo(QWidget* parent, qsizetype capacity) : QPlainTextEdit(parent), capacity_(capacity) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Words longer than the area is wide are broken anywhere rather than scrolled.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetWantTabs(false);
  setFocusPolicy(Qt::StrongFocus);
  setReadOnly(false);
  HideSelectionWhileUnfocused(*this);
  roomWatch_ = connect(document(), &QTextDocument::contentsChange, this, [this] {
    TellRoom();
    // An empty area must not sound like a full one.
    if (document()->isEmpty() && !accessibleDescription().isEmpty()) {
      setAccessibleDescription({});
      WithdrawAnnouncement(*this);
    }
  });
  TellRoom();
}

TMemo::~TMemo() {
  // The watch must not outlive this part: the widget's own teardown comes after it.
  disconnect(roomWatch_);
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
  const bool heldNothing = held_.isEmpty();
  if (heldNothing) {
    lengthBeforeHeld_ = WidgetTextLength();
    // An empty last block means the text is empty or ends with a line break.
    endsWithBreak_ = document()->lastBlock().length() <= 1;
  }
  // The schedule's period lines are ASCII and go in without a QString of their own.
  const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
  const QString converted = ascii ? QString() : FromUtf8(line);
  const qsizetype length = ascii ? static_cast<qsizetype>(line.size()) : converted.size();
  // Kept or dropped by the rule the schedule asks: the line and its break must fit.
  if (Fits(static_cast<std::size_t>(length))) {
    const qsizetype heldBefore = held_.size();
    try {
      if (!endsWithBreak_) held_ += u'\n';
      if (ascii) {
        held_ += QLatin1StringView(line.data(), length);
      } else {
        held_ += converted;
      }
      if (endsWithBreak_) held_ += u'\n';
    } catch (...) {
      held_.truncate(heldBefore);  // a line is held whole or not at all
      throw;
    }
    endsWithBreak_ = endsWithBreak_ || line.empty();
    TellRoomAfter(lengthBeforeHeld_ + held_.size());
    if (!line.empty() && HandlerRun::Active() && !std::exchange(tookLinesInCommand_, true))
      HandlerRun::TellEnd(*this);
  }

  if (!HandlerRun::Active()) {
    Flush();
    return;
  }
  if (heldNothing && !held_.isEmpty()) HandlerRun::HoldBack(*this);
  if (++appendsSinceClock_ == kAppendsPerClockCheck) {
    appendsSinceClock_ = 0;
    if (HandlerRun::ProgressDue()) ShowProgress();
  }
}

void TMemo::TellRoomAfter(qsizetype length) {
  // The user may have typed the text past the capacity.
  SetRoom(static_cast<std::size_t>(std::max(capacity_ - length, qsizetype{0})));
}

void TMemo::TellRoom() {
  TellRoomAfter(WidgetTextLength() + held_.size());
}

qsizetype TMemo::WidgetTextLength() const {
  // characterCount() counts the closing paragraph mark that every document has.
  return document()->characterCount() - 1;
}

void TMemo::Flush() {
  if (held_.isEmpty()) return;
  QTextDocument& text = *document();
  QTextCursor end(&text);
  end.movePosition(QTextCursor::End);
  // Appended lines are not the user's edits: they do not pile up in the undo history.
  text.setUndoRedoEnabled(false);
  // Each piece leaves the held text only once the widget has it. A widget short of memory
  // keeps the lines it took; the rest are dropped, and the error goes on to end the handler.
  std::exception_ptr failure;
  try {
    while (!held_.isEmpty()) {
      const qsizetype length = PieceLength(held_);
      InsertPiece(end, held_.first(length));
      held_.remove(0, length);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  held_ = QString();  // its memory too
  text.setUndoRedoEnabled(true);
  TellRoom();
  QTextCursor last(&text);
  last.movePosition(QTextCursor::End);
  setTextCursor(last);
  ensureCursorVisible();
  if (failure) std::rethrow_exception(failure);
}

void TMemo::InsertPiece(QTextCursor& end, const QString& piece) {
  end.insertText(piece);
}

void TMemo::ShowProgress() {
  Flush();
  repaint();
  viewport()->repaint();
  verticalScrollBar()->repaint();
}

void TMemo::CommandEnded(bool returned) {
  if (!std::exchange(tookLinesInCommand_, false) || !returned) return;
  QTextBlock line = document()->lastBlock();
  while (line.isValid() && line.text().isEmpty()) line = line.previous();
  if (!line.isValid()) return;
  setAccessibleDescription(line.text());
  Announce(*this, line.text());
}

void TMemo::Clear() {
  held_.clear();
  tookLinesInCommand_ = false;
  clear();
}

std::string TMemo::Text() {
  Flush();
  // The raw text keeps every character as typed (toPlainText would turn no-break spaces into
  // spaces); only the paragraph and line separators become "\n".
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
  return text.toStdString();
}

}  // namespace forms
