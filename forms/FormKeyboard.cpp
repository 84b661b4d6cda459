#include "forms/FormKeyboard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

#include <vector>

#include "forms/TBitBtn.h"
#include "forms/TControl.h"
#include "forms/TForm.h"

namespace forms {

namespace {

enum class DialogAction { kNextControl, kPreviousControl, kClickActive, kClickCancel };

// A key that the window takes when the focused control leaves it: `takenBy` says which of a
// control's wanted keys it is, and while any of `blockedBy` is held it stays the control's.
struct DialogKey {
  Qt::Key key;
  bool WantedKeys::*takenBy;
  Qt::KeyboardModifiers blockedBy;
  DialogAction action;
};

constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr Qt::KeyboardModifiers kShiftCtrlAlt = Qt::ShiftModifier | kCtrlAlt;

constexpr DialogKey kDialogKeys[] = {
    {Qt::Key_Tab, &WantedKeys::tab, kCtrlAlt, DialogAction::kNextControl},
    {Qt::Key_Backtab, &WantedKeys::tab, kCtrlAlt, DialogAction::kPreviousControl},
    {Qt::Key_Right, &WantedKeys::arrows, {}, DialogAction::kNextControl},
    {Qt::Key_Down, &WantedKeys::arrows, {}, DialogAction::kNextControl},
    {Qt::Key_Left, &WantedKeys::arrows, {}, DialogAction::kPreviousControl},
    {Qt::Key_Up, &WantedKeys::arrows, {}, DialogAction::kPreviousControl},
    {Qt::Key_Return, &WantedKeys::enter, kShiftCtrlAlt, DialogAction::kClickActive},
    {Qt::Key_Enter, &WantedKeys::enter, kShiftCtrlAlt, DialogAction::kClickActive},
    {Qt::Key_Escape, &WantedKeys::escape, kShiftCtrlAlt, DialogAction::kClickCancel},
};

const DialogKey* DialogKeyOf(int key) {
  for (const DialogKey& dialogKey : kDialogKeys) {
    if (dialogKey.key == key) return &dialogKey;
  }
  return nullptr;
}

// The comparison of accelerators folds the Latin small letters to capitals, and nothing else.
QChar FoldLatin(QChar c) {
  return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
}

// Text that a key types, as opposed to the control codes of Enter, Esc, Tab and the like.
bool IsCharacter(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    if (!c.isPrint() && !c.isSurrogate()) return false;
  }
  return true;
}

bool CanTakeFocus(const QWidget& widget) {
  return widget.isVisible() && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus);
}

bool CanClick(const TBitBtn& button) {
  return button.isVisible() && button.isEnabled();
}

template <typename Match>
TBitBtn* FindButton(const TForm& form, Match&& match) {
  for (TControl* control : form.TabOrderControls()) {
    auto* button = dynamic_cast<TBitBtn*>(control);
    if (button != nullptr && CanClick(*button) && match(*button)) return button;
  }
  return nullptr;
}

}  // namespace

FormKeyboard::FormKeyboard(TForm& form) : QObject(nullptr), form_(form) {
  for (TControl* control : form_.TabOrderControls()) control->Widget()->installEventFilter(this);
  form_.ClientArea()->installEventFilter(this);
  form_.installEventFilter(this);
  MakeActive(nullptr);
}

FormKeyboard::~FormKeyboard() = default;

bool FormKeyboard::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == &form_) {
    if (type == QEvent::Show && form_.focusWidget() == nullptr) FocusFirst();
    return false;
  }
  if (watched == form_.ClientArea()) {
    // Only a key that a control left unused comes this far.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    event->accept();
    return true;
  }
  TControl* control = ControlOf(watched);
  if (control == nullptr) return false;
  if (type == QEvent::FocusIn) {
    Entered(*control, static_cast<const QFocusEvent&>(*event));
    return false;
  }
  if (type == QEvent::KeyPress && KeyPressed(*control, static_cast<const QKeyEvent&>(*event))) {
    event->accept();
    return true;
  }
  return false;
}

bool FormKeyboard::KeyPressed(TControl& control, const QKeyEvent& key) {
  const Qt::KeyboardModifiers held = key.modifiers() & kShiftCtrlAlt;
  const WantedKeys wanted = control.Wants();
  // Shift+Tab comes as Backtab from most keyboards and as Tab with Shift from some.
  const int code =
      key.key() == Qt::Key_Tab && (held & Qt::ShiftModifier) ? Qt::Key_Backtab : key.key();
  if (const DialogKey* dialogKey = DialogKeyOf(code)) {
    if (wanted.*(dialogKey->takenBy) || (held & dialogKey->blockedBy)) return false;
    switch (dialogKey->action) {
      case DialogAction::kNextControl:
        SelectNext(control, true);
        break;
      case DialogAction::kPreviousControl:
        SelectNext(control, false);
        break;
      case DialogAction::kClickActive:
        if (TBitBtn* button = FindButton(form_, [](TBitBtn& b) { return b.Active(); })) {
          button->Click();
        }
        break;
      case DialogAction::kClickCancel:
        if (TBitBtn* button = FindButton(form_, [](TBitBtn& b) { return b.Cancel(); })) {
          button->Click();
        }
        break;
    }
    return true;
  }

  const QString text = key.text();
  if (!IsCharacter(text)) return false;
  const bool alt = held & Qt::AltModifier;
  const bool ctrl = held & Qt::ControlModifier;
  if (alt && !ctrl) {
    // A system character: an accelerator or nothing, never text. Alt with Space opens the
    // window menu where the system offers one.
    if (text != QStringLiteral(" ")) ClickAccelerator(text);
    return true;
  }
  if (!alt && !ctrl && !wanted.characters) return ClickAccelerator(text);
  return false;
}

void FormKeyboard::Entered(TControl& control, const QFocusEvent& focus) {
  MakeActive(dynamic_cast<const TBitBtn*>(&control));
  // A control reached by keyboard is scrolled into view; one that the mouse pressed on
  // stays put under the pointer, so that the release still lands on it.
  if (focus.reason() == Qt::TabFocusReason || focus.reason() == Qt::BacktabFocusReason) {
    form_.ScrollArea()->ensureWidgetVisible(control.Widget(), 0, 0);
  }
}

void FormKeyboard::MakeActive(const TBitBtn* focusedButton) {
  for (TControl* control : form_.TabOrderControls()) {
    if (auto* button = dynamic_cast<TBitBtn*>(control)) {
      button->SetActive(focusedButton != nullptr ? button == focusedButton : button->Default());
    }
  }
}

void FormKeyboard::SelectNext(const TControl& from, bool forward) {
  const std::vector<TControl*>& order = form_.TabOrderControls();
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t index = 0;
  while (index < count && order[static_cast<std::size_t>(index)] != &from) ++index;
  if (index == count) return;
  for (std::ptrdiff_t step = 1; step < count; ++step) {
    const std::ptrdiff_t next = ((index + (forward ? step : -step)) % count + count) % count;
    QWidget* widget = order[static_cast<std::size_t>(next)]->Widget();
    if (CanTakeFocus(*widget)) {
      widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

void FormKeyboard::FocusFirst() {
  for (TControl* control : form_.TabOrderControls()) {
    if (CanTakeFocus(*control->Widget())) {
      // The window is not active yet: the control takes the focus as it becomes active.
      control->Widget()->setFocus(Qt::ActiveWindowFocusReason);
      return;
    }
  }
}

bool FormKeyboard::ClickAccelerator(const QString& typed) {
  if (typed.size() != 1) return false;
  const QChar folded = FoldLatin(typed.front());
  TBitBtn* button = FindButton(form_, [folded](TBitBtn& b) {
    const QChar accelerator = b.Accelerator();
    return !accelerator.isNull() && FoldLatin(accelerator) == folded;
  });
  if (button == nullptr) return false;
  button->Click();
  return true;
}

TControl* FormKeyboard::ControlOf(QObject* watched) const {
  for (TControl* control : form_.TabOrderControls()) {
    if (control->Widget() == watched) return control;
  }
  return nullptr;
}

}  // namespace forms
