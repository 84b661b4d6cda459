// The keyboard and focus of one form. Every key goes first to the control that has the
// focus; the dialog keys that the control does not take itself (Tab and Shift+Tab, the
// arrows, Enter, Esc) and the accelerators of its buttons are the window's:
//
// - Tab and Shift+Tab, without Ctrl and Alt, move the focus forward and back through the
//   tab order, wrapping at either end; on a control that leaves the arrows to the window,
//   Right and Down move it forward and Left and Up back.
// - Enter clicks the active button and Esc the Cancel button, both only while none of Shift,
//   Ctrl and Alt is held.
// - A character typed with Alt is never typed; it clicks the button whose accelerator it is
//   (Alt with Space is the system's). Without Alt it does so only on a control that takes no
//   characters, such as a button. Only the Latin letters a to z are folded to capitals for
//   the comparison.
// - A key that the control leaves unused goes no further: the scrolling client area would
//   scroll on it.
//
// It also keeps the active button (the focused button, or else the Default one) and gives
// the first control in tab order the focus when the window is first shown. A click by
// keyboard leaves the focus where it was.
#pragma once

#include <QObject>

class QKeyEvent;
class QFocusEvent;

namespace forms {

class TBitBtn;
class TControl;
class TForm;

class FormKeyboard final : public QObject {
 public:
  // Watches the controls of `form`, which must be built, and the form itself.
  explicit FormKeyboard(TForm& form);
  ~FormKeyboard() override;
  FormKeyboard(const FormKeyboard&) = delete;
  FormKeyboard& operator=(const FormKeyboard&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True when the window acts on `key` itself instead of handing it to `control`.
  bool KeyPressed(TControl& control, const QKeyEvent& key);
  void Entered(TControl& control, const QFocusEvent& focus);
  void MakeActive(const TBitBtn* focusedButton);
  void SelectNext(const TControl& from, bool forward);
  void FocusFirst();
  bool ClickAccelerator(const QString& typed);
  TControl* ControlOf(QObject* watched) const;

  TForm& form_;
};

}  // namespace forms
