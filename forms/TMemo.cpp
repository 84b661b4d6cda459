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
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "forms/QtText.h"
#include "forms/TEdit.h"
#include "forms/TForm.h"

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

// Before a piece of held text takes the widget's text past kFreeCharacters, this much memory
// must be there to spare: what a piece costs the widget (about a megabyte for 4,096 short
// lines) and room left for what the program does after it. A text widget that runs out of
// memory half-way through an insertion may leave its document broken, and Qt paints with the
// help of pooled threads and waits for ever on one that cannot get its stack (8 MiB each by
// default); a program that keeps this much free keeps painting, opens the error box and
// closes. A block this large is mapped on its own by common allocators and given back when
// freed, so the probe measures the address space left.
constexpr std::size_t kSpareMemory = std::size_t{40} << 20;
// An ordinary run's lines go in without the probe: so short a text costs the widget little.
constexpr qsizetype kFreeCharacters = 4096;

// Whether kSpareMemory can be had now. Its pages are never touched, so the probe costs no
// more than the allocator's bookkeeping.
bool MemoryToSpare() {
  // Through a volatile pointer: the compiler may not leave out an allocation whose result is
  // looked at.
  void* volatile probe = ::operator new(kSpareMemory, std::nothrow);
  const bool spare = probe != nullptr;
  ::operator delete(probe);
  return spare;
}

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

// Adds UTF-8 `text` at the end of `to`; the schedule's period lines are ASCII and go in without
// a QString of their own.
void AppendUtf8(QString& to, std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    to.append(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
  } else {
    to.append(FromUtf8(text));
  }
}

}  // namespace

TMemo::TMemo(QWidget* parent, qsizetype capacity)
    : QPlainTextEdit(parent), capacity_(capacity), limit_(capacity) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Words longer than the area is wide are broken anywhere rather than scrolled.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetWantTabs(false);
  setFocusPolicy(Qt::StrongFocus);
  setReadOnly(false);
  HideSelectionWhileUnfocused(*this);
  roomWatch_ = connect(document(), &QTextDocument::contentsChange, this, [this] { TellRoom(); });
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
  if (held_.isEmpty()) {
    lengthBeforeHeld_ = WidgetTextLength();
    // An empty last block means the text is empty or ends with a line break.
    endsWithBreak_ = document()->lastBlock().length() <= 1;
  }
  const qsizetype heldBefore = held_.size();
  // Every line takes at least its break, a line with characters one more: a full area turns
  // lines away before converting them.
  const qsizetype least = line.empty() ? 1 : 2;
  if (lengthBeforeHeld_ + heldBefore + least <= limit_) {
    try {
      if (!endsWithBreak_) held_ += u'\n';
      AppendUtf8(held_, line);
      if (endsWithBreak_) held_ += u'\n';
      if (lengthBeforeHeld_ + held_.size() > limit_) {
        held_.truncate(heldBefore);  // dropped whole
      } else {
        endsWithBreak_ = endsWithBreak_ || line.empty();
      }
    } catch (const std::bad_alloc&) {
      // No memory to hold even this line: the area is full with the lines held so far.
      held_.truncate(heldBefore);
      limit_ = lengthBeforeHeld_ + heldBefore;
    }
  }
  TellRoomAfter(lengthBeforeHeld_ + held_.size());

  HandlerRun* run = RunOfForm();
  if (run == nullptr || !run->Active()) {
    Flush();
  } else {
    if (heldBefore == 0 && !held_.isEmpty()) run->HoldBack(*this, *this);
    if (++appendsSinceClock_ == kAppendsPerClockCheck) {
      appendsSinceClock_ = 0;
      if (run->ProgressDue()) ShowProgress();
    }
  }
}

HandlerRun* TMemo::RunOfForm() const {
  TForm* form = FormOf(this);
  return form != nullptr ? &form->CommandRun() : nullptr;
}

void TMemo::TellRoomAfter(qsizetype length) {
  // The user may have typed the text past the capacity.
  SetRoom(static_cast<std::size_t>(std::max(limit_ - length, qsizetype{0})));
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
  try {
    while (!held_.isEmpty()) {
      const qsizetype length = PieceLength(held_);
      if (WidgetTextLength() + length > kFreeCharacters && !MemoryToSpare()) {
        TakeNoMore();
        break;
      }
      InsertPiece(end, held_.first(length));
      held_.remove(0, length);
    }
  } catch (const std::bad_alloc&) {
    TakeNoMore();
  }
  held_ = QString();  // its memory too
  text.setUndoRedoEnabled(true);
  TellRoom();
  QTextCursor last(&text);
  last.movePosition(QTextCursor::End);
  setTextCursor(last);
  ensureCursorVisible();
}

void TMemo::InsertPiece(QTextCursor& end, const QString& piece) {
  end.insertText(piece);
}

void TMemo::TakeNoMore() {
  held_.clear();
  limit_ = std::min(limit_, WidgetTextLength());
}

void TMemo::ShowProgress() {
  Flush();
  repaint();
  viewport()->repaint();
  verticalScrollBar()->repaint();
}

void TMemo::Clear() {
  held_.clear();
  limit_ = capacity_;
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
