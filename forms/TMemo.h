// Multi-line output area: editable by the user, word-wrapped, no horizontal scrolling, the
// selection shown only while it has the focus. Tab moves the focus on instead of typing
// (WantTabs off). With WantReturns on it takes Enter, which breaks the line, and Esc, which
// then does nothing at all, so neither reaches the window's buttons.
//
// Capacity: the area takes at most kCapacity characters (UTF-16 code units; a line break counts
// as one) through AppendLine, which keeps or drops each line by asking calc::LineSink::Fits, as
// the schedule does. The room it tells follows every change of its text, the user's edits and
// Clear included. What the user types or pastes is not limited.
//
// Appending is cheap: while a command handler runs, appended lines are held back by the run
// and handed to the widget together, in a few insertions of whole lines, so that its
// layout, scroll bar and painting are paid once and not once a line. They are handed over when
// the handler ends (on an error, before the error box opens), whenever the text is read through
// Text() or Flush(), and at each progress moment of a long run (HandlerRun::ProgressDue, looked
// at every 256 lines), when the area is repainted at once, scrolled to its end. Outside a
// handler each line goes in at once.
//
// Short of memory: the held lines go to the widget in pieces of whole lines, each taken off the
// held text only once the widget holds it. Where the widget cannot take the next piece, the
// lines it took stay, the rest are dropped, and std::bad_alloc ends the handler, which reports
// "Out of memory.".
//
// Heard: when a command that appended lines returns, its last line that is not empty (the
// schedule's summary) is announced to a screen reader, and stays the area's description until
// the area is emptied; a command that ends in an error announces nothing, its error box does.
#pragma once

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

#include <string>
#include <string_view>

#include "calc/GrowthSchedule.h"
#include "forms/TControl.h"

namespace forms {

class TMemo : public QPlainTextEdit, public TControl, public calc::LineSink {
 public:
  // The most characters that appending fills the area with: 393,216, room for a schedule of
  // 100 at 5 percent up to its overflow (295,400 characters) and far more than anyone reads
  // back. The text widget keeps every line as a block of its own, and taking one costs it
  // microseconds however the lines are inserted, so the longest runs are those that fill the
  // area with the shortest lines: about 196,600 lines "0" (percent -100) or 98,300 "100"
  // (percent 0). Measured with Qt 6.4 (bench/window_bench), the first takes about 0.5 s,
  // where a room of 1,048,576 took 1.5 s, and the whole program then peaks at about 80 MB
  // of resident memory.
  static constexpr qsizetype kCapacity = qsizetype{3} << 17;

  // The most characters of held text that go to the widget in one insertion, and the most
  // lines; a line longer than that goes in whole, as a piece of its own. A full area goes in
  // as 6 to 96 pieces, none of which makes the widget allocate more than a few megabytes.
  static constexpr qsizetype kPieceCharacters = qsizetype{1} << 16;
  static constexpr qsizetype kPieceLines = 4096;

  // `capacity`: kCapacity, or a smaller one for tests.
  explicit TMemo(QWidget* parent, qsizetype capacity = kCapacity);
  ~TMemo() override;
  qsizetype Capacity() const { return capacity_; }
  QWidget* Widget() override { return this; }
  // Its own settings: "Lines" (each line goes in by the append rule, so the area starts with
  // them, each closed by a line break) and "ScrollBars" ("ssNone", "ssHorizontal",
  // "ssVertical", "ssBoth": the bars that are always shown).
  void ApplyProperty(const Property& property, const MethodLookup& methods) override;
  WantedKeys Wants() const override;

  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool on) { wantReturns_ = on; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool on);

  // Adds `line` (UTF-8, possibly empty) as a new last line. After a text that is empty or
  // ends with a line break, the line and a line break go in; otherwise a line break and the
  // line. The insertion goes at the very end whatever the caret or selection; the selection
  // is dropped and the caret, just after the insertion, is scrolled into view. This is the
  // one way lines get in; a line that does not fit is dropped without a word. Throws only
  // std::bad_alloc, with the lines taken so far kept.
  void AppendLine(std::string_view line) override;
  // Makes the whole text empty.
  void Clear();
  // The whole text, line breaks as "\n".
  std::string Text();
  // Hands the lines held back to the widget: for reading the widget's own text directly.
  // Throws std::bad_alloc where the widget runs short, with the lines it took kept.
  void Flush();
  // The command that appended lines ended; `returned`: without an error.
  void CommandEnded(bool returned);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Puts `piece`, whole lines of the held text, at `end`, the end of the widget's text. A
  // widget short of memory throws std::bad_alloc, and so may a test's override.
  virtual void InsertPiece(QTextCursor& end, const QString& piece);

 private:
  // Flushes and repaints the area, its viewport and its scroll bar at once.
  void ShowProgress();
  // Tells the room that `length` characters, the text and the held lines together, leave.
  void TellRoomAfter(qsizetype length);
  // The same for the text as it stands now.
  void TellRoom();
  // The characters of the widget's text, without the lines held back.
  qsizetype WidgetTextLength() const;

  const qsizetype capacity_;
  bool wantReturns_ = true;
  bool wantTabs_ = false;

  // The lines held back, as they will be inserted, with the state of the text they follow
  // taken when the first of them came: its length and whether it ended with a line break
  // (now: whether the held text leaves it ending so).
  QString held_;
  qsizetype lengthBeforeHeld_ = 0;
  bool endsWithBreak_ = true;
  int appendsSinceClock_ = 0;
  // A line that is not empty went in during this command.
  bool tookLinesInCommand_ = false;
  // Tells the room after every change of the text.
  QMetaObject::Connection roomWatch_;
};

}  // namespace forms
