// Multi-line output area: editable by the user, word-wrapped, no horizontal scrolling, the
// selection shown only while it has the focus. Tab moves the focus on instead of typing
// (WantTabs off). With WantReturns on it takes Enter, which breaks the line, and Esc, which
// then does nothing at all, so neither reaches the window's buttons.
//
// Capacity: the area takes at most kCapacity characters (1,048,576 UTF-16 code units; a line
// break counts as one) through AppendLine. A line that would carry the text past it is dropped
// silently as a whole, and each later line is judged on its own, so a shorter one that still fits
// goes in. What the user types or pastes is not limited.
#pragma once

#include <QPlainTextEdit>

#include <string>
#include <string_view>

#include "forms/TControl.h"

namespace forms {

class TMemo : public QPlainTextEdit, public TControl {
 public:
  // The most characters that appending fills the area with.
  static constexpr qsizetype kCapacity = qsizetype{1} << 20;

  explicit TMemo(QWidget* parent);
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
  // one way lines get in, never fails and reports nothing.
  void AppendLine(std::string_view line);
  // Makes the whole text empty.
  void Clear();
  // The whole text, line breaks as "\n".
  std::string Text() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool wantReturns_ = true;
  bool wantTabs_ = false;
};

}  // namespace forms
