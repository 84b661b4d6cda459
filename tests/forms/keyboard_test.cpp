// The main window's keyboard and focus: every key in each of the four places the focus can
// be, the active button and its frame, the selection on entering a field, the mouse on the
// buttons and labels, input that waits for a running command, and accelerator matching.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Unit1/Unit1.h"
#include "calc/NumberText.h"
#include "forms/HandlerRun.h"
#include "forms/TApplication.h"
#include "tests/forms/ErrorBoxProbe.h"
#include "tests/forms/PacedLines.h"
#include "tests/forms/RunWithMainWindow.h"

namespace {

// One run with the default texts, as the output area shows it with a comma as decimal mark.
const QString kDefaultRun =
    QStringLiteral("100\n105\n110,25\n---------------\n115,7625 увеличилась в 1,157625 раз\n");

struct Stroke {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;  // UTF-8, as the keyboard reports it
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr auto kCyrillicO = Qt::Key(0x041E);  // the key of both "О" and "о"

const Stroke kEnter{"Enter", Qt::Key_Return, kNone, "\r"};
const Stroke kKeypadEnter{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"};
const Stroke kShiftEnter{"Shift+Enter", Qt::Key_Return, kShift, "\r"};
const Stroke kCtrlEnter{"Ctrl+Enter", Qt::Key_Return, kCtrl, "\r"};
const Stroke kAltEnter{"Alt+Enter", Qt::Key_Return, kAlt, "\r"};
const Stroke kEsc{"Esc", Qt::Key_Escape, kNone, "\x1b"};
const Stroke kShiftEsc{"Shift+Esc", Qt::Key_Escape, kShift, "\x1b"};
const Stroke kCtrlEsc{"Ctrl+Esc", Qt::Key_Escape, kCtrl, "\x1b"};
const Stroke kAltEsc{"Alt+Esc", Qt::Key_Escape, kAlt, "\x1b"};
const Stroke kTab{"Tab", Qt::Key_Tab, kNone, "\t"};
const Stroke kBacktab{"Shift+Tab", Qt::Key_Backtab, kShift, ""};
const Stroke kTabWithShift{"Tab with Shift", Qt::Key_Tab, kShift, "\t"};
const Stroke kCtrlTab{"Ctrl+Tab", Qt::Key_Tab, kCtrl, "\t"};
const Stroke kAltTab{"Alt+Tab", Qt::Key_Tab, kAlt, "\t"};
const Stroke kRight{"Right", Qt::Key_Right, kNone, ""};
const Stroke kDown{"Down", Qt::Key_Down, kNone, ""};
const Stroke kLeft{"Left", Qt::Key_Left, kNone, ""};
const Stroke kUp{"Up", Qt::Key_Up, kNone, ""};
const Stroke kSpace{"Space", Qt::Key_Space, kNone, " "};
const Stroke kAltSpace{"Alt+Space", Qt::Key_Space, kAlt, " "};
const Stroke kCapitalO{"О", kCyrillicO, kNone, "О"};
const Stroke kShiftCapitalO{"Shift+О", kCyrillicO, kShift, "О"};
const Stroke kAltCapitalO{"Alt+О", kCyrillicO, kAlt, "О"};
const Stroke kAltShiftCapitalO{"Alt+Shift+О", kCyrillicO, kAlt | kShift, "О"};
const Stroke kSmallO{"о", kCyrillicO, kNone, "о"};
const Stroke kAltSmallO{"Alt+о", kCyrillicO, kAlt, "о"};
const Stroke kLetter{"x", Qt::Key_X, kNone, "x"};
const Stroke kAltLetter{"Alt+x", Qt::Key_X, kAlt, "x"};

constexpr const char* kStays = nullptr;      // the focus stays where it was
constexpr const char* kUnchanged = nullptr;  // the focused control's text is as before

// Each case starts from the default field texts and the output area holding "Memo1" and a
// line break with the caret at its end. Entering a field by the keyboard selects its text,
// so a character typed there replaces it.
struct KeyCase {
  const char* focus;  // the control that has the focus
  Stroke stroke;
  const char* clicked;  // the buttons clicked, in order
  const char* focusAfter = kStays;
  const char* textAfter = kUnchanged;  // the text of the control that had the focus
};

const KeyCase kKeyCases[] = {
    // Enter clicks the active button, unless the output area takes it for a line break.
    {"Edit1", kEnter, "BitBtn1"},
    {"Edit2", kEnter, "BitBtn1"},
    {"Edit3", kEnter, "BitBtn1"},
    {"Memo1", kEnter, "", kStays, "Memo1\n\n"},
    {"BitBtn1", kEnter, "BitBtn1"},
    {"BitBtn2", kEnter, "BitBtn2"},
    {"Edit1", kKeypadEnter, "BitBtn1"},
    {"Memo1", kKeypadEnter, "", kStays, "Memo1\n\n"},
    {"BitBtn2", kKeypadEnter, "BitBtn2"},
    // With Shift, Ctrl or Alt it clicks nothing; the output area breaks the line all the same,
    // but not with Alt.
    {"Edit1", kShiftEnter, ""},
    {"Edit2", kCtrlEnter, ""},
    {"Edit3", kAltEnter, ""},
    {"Memo1", kShiftEnter, "", kStays, "Memo1\n\n"},
    {"Memo1", kCtrlEnter, "", kStays, "Memo1\n\n"},
    {"Memo1", kAltEnter, ""},
    {"BitBtn1", kShiftEnter, ""},
    {"BitBtn1", kCtrlEnter, ""},
    {"BitBtn2", kAltEnter, ""},
    // Esc clicks the Cancel button, except in the output area, where it does nothing.
    {"Edit1", kEsc, "BitBtn2"},
    {"Edit2", kEsc, "BitBtn2"},
    {"Edit3", kEsc, "BitBtn2"},
    {"Memo1", kEsc, ""},
    {"BitBtn1", kEsc, "BitBtn2"},
    {"BitBtn2", kEsc, "BitBtn2"},
    {"Edit1", kShiftEsc, ""},
    {"Edit2", kCtrlEsc, ""},
    {"Edit3", kAltEsc, ""},
    {"Memo1", kShiftEsc, ""},
    {"BitBtn1", kShiftEsc, ""},
    {"BitBtn2", kCtrlEsc, ""},
    // Tab and Shift+Tab go round the tab order both ways; with Ctrl or Alt they do not.
    {"Edit1", kTab, "", "Edit2"},
    {"Edit2", kTab, "", "Edit3"},
    {"Edit3", kTab, "", "Memo1"},
    {"Memo1", kTab, "", "BitBtn1"},
    {"BitBtn1", kTab, "", "BitBtn2"},
    {"BitBtn2", kTab, "", "Edit1"},
    {"Edit1", kBacktab, "", "BitBtn2"},
    {"Edit2", kBacktab, "", "Edit1"},
    {"Edit3", kBacktab, "", "Edit2"},
    {"Memo1", kBacktab, "", "Edit3"},
    {"BitBtn1", kBacktab, "", "Memo1"},
    {"BitBtn2", kBacktab, "", "BitBtn1"},
    {"Edit1", kTabWithShift, "", "BitBtn2"},
    {"BitBtn1", kTabWithShift, "", "Memo1"},
    {"Edit1", kCtrlTab, ""},
    {"Memo1", kCtrlTab, ""},
    {"BitBtn1", kCtrlTab, ""},
    {"Edit2", kAltTab, ""},
    {"Memo1", kAltTab, ""},
    {"BitBtn2", kAltTab, ""},
    // The arrows are the caret's in the fields and the output area; on a button they move
    // the focus, Right and Down forward, Left and Up back, wrapping.
    {"Edit1", kRight, ""},
    {"Edit1", kDown, ""},
    {"Edit1", kLeft, ""},
    {"Edit1", kUp, ""},
    {"Memo1", kRight, ""},
    {"Memo1", kDown, ""},
    {"Memo1", kLeft, ""},
    {"Memo1", kUp, ""},
    {"BitBtn1", kRight, "", "BitBtn2"},
    {"BitBtn1", kDown, "", "BitBtn2"},
    {"BitBtn1", kLeft, "", "Memo1"},
    {"BitBtn1", kUp, "", "Memo1"},
    {"BitBtn2", kRight, "", "Edit1"},
    {"BitBtn2", kDown, "", "Edit1"},
    {"BitBtn2", kLeft, "", "BitBtn1"},
    {"BitBtn2", kUp, "", "BitBtn1"},
    // Space is typed, or clicks the focused button as it is released.
    {"Edit1", kSpace, "", kStays, " "},
    {"Memo1", kSpace, "", kStays, "Memo1\n "},
    {"BitBtn1", kSpace, "BitBtn1"},
    {"BitBtn2", kSpace, "BitBtn2"},
    // Alt with the capital "О" clears from everywhere; with the small "о", from nowhere.
    {"Edit1", kAltCapitalO, "BitBtn2"},
    {"Edit2", kAltCapitalO, "BitBtn2"},
    {"Edit3", kAltCapitalO, "BitBtn2"},
    {"Memo1", kAltCapitalO, "BitBtn2", kStays, ""},
    {"BitBtn1", kAltCapitalO, "BitBtn2"},
    {"BitBtn2", kAltCapitalO, "BitBtn2"},
    {"Edit2", kAltShiftCapitalO, "BitBtn2"},
    {"Edit1", kAltSmallO, ""},
    {"Memo1", kAltSmallO, ""},
    {"BitBtn1", kAltSmallO, ""},
    {"BitBtn2", kAltSmallO, ""},
    // The capital alone is typed, or on a button, which takes no characters, clears.
    {"Edit1", kCapitalO, "", kStays, "О"},
    {"Memo1", kCapitalO, "", kStays, "Memo1\nО"},
    {"BitBtn1", kCapitalO, "BitBtn2"},
    {"BitBtn2", kCapitalO, "BitBtn2"},
    {"BitBtn1", kShiftCapitalO, "BitBtn2"},
    {"Edit3", kSmallO, "", kStays, "о"},
    {"Memo1", kSmallO, "", kStays, "Memo1\nо"},
    {"BitBtn1", kSmallO, ""},
    {"BitBtn2", kSmallO, ""},
    // Any other character is typed, or on a button does nothing; with Alt it is never typed.
    {"Edit1", kLetter, "", kStays, "x"},
    {"Memo1", kLetter, "", kStays, "Memo1\nx"},
    {"BitBtn1", kLetter, ""},
    {"BitBtn2", kLetter, ""},
    {"Edit1", kAltLetter, ""},
    {"Memo1", kAltLetter, ""},
    {"BitBtn1", kAltLetter, ""},
    {"Edit2", kAltSpace, ""},
    {"Memo1", kAltSpace, ""},
    {"BitBtn1", kAltSpace, ""},
    {"BitBtn2", kAltSpace, ""},
};

QWidget* Control(const QString& name) {
  return Form1->ClientArea()->findChild<QWidget*>(name);
}

// The text of a field or of the output area; a button has none.
QString TextOf(const QWidget* control) {
  // Raw, so that a line separator (U+2028) shows as what it is, not as a line break.
  if (control == Form1->Memo1) {
    return Form1->Memo1->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
  }
  if (const auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
  return {};
}

QString MemoText() {
  return TextOf(Form1->Memo1);
}

QString FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->objectName() : QStringLiteral("(none)");
}

// The reasons of the focus that a control receives while this watches it.
class FocusReasons final : public QObject {
 public:
  explicit FocusReasons(QWidget& control) { control.installEventFilter(this); }
  QList<Qt::FocusReason> received;

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      received.append(static_cast<const QFocusEvent*>(event)->reason());
    }
    return false;
  }
};

// The stroke, pressed and released at the control that has the focus, as a keyboard would.
void Press(const Stroke& stroke) {
  QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), stroke.key,
                      QString::fromUtf8(stroke.text), stroke.modifiers);
}

// The window's own colour of the frame that the active button draws.
bool HasFrame(forms::TBitBtn* button) {
  return button->grab().toImage().pixelColor(0, 0) == button->palette().color(QPalette::WindowText);
}

// The dotted rectangle that the focused button draws 4 pixels inside its edge.
bool HasFocusRectangle(forms::TBitBtn* button) {
  const QImage face = button->grab().toImage();
  const QColor frame = button->palette().color(QPalette::WindowText);
  int dots = 0;
  for (int x = 6; x < face.width() - 6; ++x) dots += face.pixelColor(x, 4) == frame ? 1 : 0;
  return dots > 0;
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private:
  QStringList clicks_;
  std::function<void()> duringCalculate_;  // runs inside the next Calculate, then is dropped

  void Reset() {
    Form1->Edit1->SetText("100");
    Form1->Edit2->SetText("5");
    Form1->Edit3->SetText("3");
    Form1->Memo1->Clear();
    Form1->Memo1->AppendLine("Memo1");
    clicks_.clear();
  }

  void Focus(QWidget* control) {
    control->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control);
  }

 private slots:
  void initTestCase() {
    // Every click is recorded on its way to the window's own handler.
    for (forms::TBitBtn* button : {Form1->BitBtn1, Form1->BitBtn2}) {
      button->OnClick = [this, button, handler = button->OnClick](QObject* sender) {
        clicks_.append(button->objectName());
        if (button == Form1->BitBtn1 && duringCalculate_) std::exchange(duringCalculate_, {})();
        handler(sender);
      };
    }
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
  }

  // First, while the window is as it opened.
  void StartsInEdit1WithItsTextSelected() {
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
    QCOMPARE(Form1->Edit1->selectedText(), QStringLiteral("100"));
    QVERIFY(Form1->BitBtn1->Active());
    Press(kEnter);
    QCOMPARE(MemoText(), "Memo1\n" + kDefaultRun + "\n");
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
  }

  void Keys_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kKeyCases)); ++i) {
      const KeyCase& key = kKeyCases[i];
      QTest::addRow("%s: %s", key.focus, key.stroke.name) << i;
    }
  }
  void Keys() {
    QFETCH(int, index);
    const KeyCase& key = kKeyCases[index];
    Reset();
    QWidget* control = Control(key.focus);
    Focus(control);
    const QString before = TextOf(control);
    Press(key.stroke);
    QCOMPARE(clicks_.join(' '), QString::fromUtf8(key.clicked));
    QCOMPARE(FocusName(), QString::fromUtf8(key.focusAfter ? key.focusAfter : key.focus));
    QCOMPARE(TextOf(control), key.textAfter ? QString::fromUtf8(key.textAfter) : before);
  }

  // What the keys' clicks do to the output area.
  void CommandsByKey_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");
    const QString start = QStringLiteral("Memo1\n");
    QTest::newRow("Enter in a field")
        << "Edit2" << int(Qt::Key_Return) << 0 << start + kDefaultRun + "\n";
    QTest::newRow("Esc in a field") << "Edit1" << int(Qt::Key_Escape) << 0 << "";
    QTest::newRow("Esc on Calculate") << "BitBtn1" << int(Qt::Key_Escape) << 0 << "";
    QTest::newRow("Shift+Esc in a field") << "Edit1" << int(Qt::Key_Escape) << int(kShift) << start;
    QTest::newRow("Esc in the output area") << "Memo1" << int(Qt::Key_Escape) << 0 << start;
    QTest::newRow("Enter in the output area")
        << "Memo1" << int(Qt::Key_Return) << 0 << start + "\n";
  }
  void CommandsByKey() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);
    Reset();
    Focus(Control(focus));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(MemoText(), shown);
    QCOMPARE(FocusName(), focus);
  }

  void AltCapitalOEmptiesTheAreaFromEveryControl() {
    for (QWidget* control :
         {static_cast<QWidget*>(Form1->Edit1), Control("Edit2"), Control("Edit3"), Control("Memo1"),
          Control("BitBtn1"), Control("BitBtn2")}) {
      Reset();
      Focus(control);
      Press(kAltCapitalO);
      QCOMPARE(MemoText(), QString());
      Form1->Memo1->AppendLine("Memo1");
      Press(kAltSmallO);
      QCOMPARE(MemoText(), QStringLiteral("Memo1\n"));
    }
  }

  // The caret keys really move the caret.
  void ArrowsMoveTheCaret() {
    Reset();
    Focus(Form1->Edit1);
    QTest::keyClick(Form1->Edit1, Qt::Key_Home);
    Press(kRight);
    Press(kRight);
    QCOMPARE(Form1->Edit1->cursorPosition(), 2);
    Press(kLeft);
    QCOMPARE(Form1->Edit1->cursorPosition(), 1);
    Focus(Form1->Memo1);
    const int end = Form1->Memo1->textCursor().position();
    Press(kLeft);
    QCOMPARE(Form1->Memo1->textCursor().position(), end - 1);
    Press(kUp);
    QCOMPARE(Form1->Memo1->textCursor().blockNumber(), 0);
  }

  void ActiveButtonFollowsTheFocus_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("active");
    QTest::newRow("Edit1") << "Edit1"
                           << "BitBtn1";
    QTest::newRow("Edit2") << "Edit2"
                           << "BitBtn1";
    QTest::newRow("Edit3") << "Edit3"
                           << "BitBtn1";
    QTest::newRow("Memo1") << "Memo1"
                           << "BitBtn1";
    QTest::newRow("BitBtn1") << "BitBtn1"
                             << "BitBtn1";
    QTest::newRow("BitBtn2") << "BitBtn2"
                             << "BitBtn2";
  }
  void ActiveButtonFollowsTheFocus() {
    QFETCH(QString, focus);
    QFETCH(QString, active);
    // Reached by the keyboard, from the other side of the window.
    Focus(Control(focus == "BitBtn2" ? "Edit1" : "BitBtn2"));
    while (FocusName() != focus) Press(kTab);
    for (forms::TBitBtn* button : {Form1->BitBtn1, Form1->BitBtn2}) {
      const bool isActive = button->objectName() == active;
      QCOMPARE(button->Active(), isActive);
      QCOMPARE(HasFrame(button), isActive);
      QCOMPARE(HasFocusRectangle(button), button->objectName() == focus);
    }
  }

  // A control that the keyboard reaches is scrolled into view in a window made small.
  void TabScrollsTheFocusIntoView() {
    const QRect stored = Form1->geometry();
    Form1->resize(300, 200);
    QTRY_VERIFY(Form1->ScrollArea()->verticalScrollBar()->isVisible());
    Focus(Form1->Edit1);
    while (FocusName() != "BitBtn2") Press(kTab);
    const QRect shown = Form1->ScrollArea()->viewport()->rect();
    const QRect button(Form1->BitBtn2->mapTo(Form1->ScrollArea()->viewport(), QPoint(0, 0)),
                       Form1->BitBtn2->size());
    // Wider than the window, the button can only be in view from top to bottom.
    QVERIFY(shown.intersects(button));
    QVERIFY2(shown.top() <= button.top() && button.bottom() <= shown.bottom(),
             "the button reached by Tab is in view from top to bottom");
    Form1->setGeometry(stored);
    QTRY_VERIFY(!Form1->ScrollArea()->verticalScrollBar()->isVisible());
  }

  void EnteringAFieldByKeyboardSelectsItsText_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Tab") << "Edit1" << int(Qt::Key_Tab) << "Edit2"
                         << "5";
    QTest::newRow("Shift+Tab") << "Memo1" << int(Qt::Key_Backtab) << "Edit3"
                               << "3";
    QTest::newRow("Right on a button") << "BitBtn2" << int(Qt::Key_Right) << "Edit1"
                                       << "100";
    QTest::newRow("Tab into the output area") << "Edit3" << int(Qt::Key_Tab) << "Memo1"
                                              << "";
  }
  void EnteringAFieldByKeyboardSelectsItsText() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(QString, selected);
    Reset();
    Focus(Control(from));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(FocusName(), to);
    if (to == "Memo1") {
      QVERIFY(!Form1->Memo1->textCursor().hasSelection());
    } else {
      QCOMPARE(qobject_cast<QLineEdit*>(Control(to))->selectedText(), selected);
    }
  }

  // The field's own context menu takes the focus while it is open and hands it back as it
  // closes, with Qt's popup reason. The field was never left, so that is no entry: the
  // selection the user made stays, and it is what the menu's Copy takes.
  void ContextMenuKeepsTheSelection_data() {
    QTest::addColumn<bool>("copy");
    QTest::newRow("closed with Esc") << false;
    QTest::newRow("Copy chosen") << true;
  }
  void ContextMenuKeepsTheSelection() {
    QFETCH(bool, copy);
    Reset();
    Form1->Edit1->SetText("12345");
    Focus(Form1->Edit1);
    Form1->Edit1->setSelection(1, 2);
    QGuiApplication::clipboard()->clear();
    FocusReasons reasons(*Form1->Edit1);

    const QPoint inside(2, Form1->Edit1->height() / 2);
    QContextMenuEvent open(QContextMenuEvent::Mouse, inside, Form1->Edit1->mapToGlobal(inside));
    QApplication::sendEvent(Form1->Edit1, &open);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (copy) {
      // Found by its key, written as the menu writes it in whatever language it speaks.
      const QString key =
          '\t' + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
      QAction* copyAction = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->text().endsWith(key)) copyAction = action;
      }
      QVERIFY(copyAction != nullptr);
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copyAction).center());
    } else {
      QTest::keyClick(menu, Qt::Key_Escape);
    }
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
    QCOMPARE(reasons.received.size(), 1);
    QCOMPARE(reasons.received.front(), Qt::PopupFocusReason);
    QCOMPARE(Form1->Edit1->selectedText(), QStringLiteral("23"));
    QCOMPARE(QGuiApplication::clipboard()->text(), copy ? QStringLiteral("23") : QString());
  }

  void MousePressInAFieldPlacesTheCaret() {
    Reset();
    Focus(Form1->BitBtn1);
    QTest::mouseClick(Form1->Edit3, Qt::LeftButton, {}, QPoint(2, Form1->Edit3->height() / 2));
    QCOMPARE(FocusName(), QStringLiteral("Edit3"));
    QVERIFY(!Form1->Edit3->hasSelectedText());
    QCOMPARE(Form1->Edit3->cursorPosition(), 0);
    QVERIFY(Form1->BitBtn1->Active());
  }

  // The window's return from the error box counts as entering the field anew.
  void ReturnFromTheErrorBoxSelectsTheField() {
    Reset();
    Form1->Edit2->SetText("abc");
    Focus(Form1->Edit2);
    Form1->Edit2->deselect();
    {
      ErrorBoxProbe probe;
      Press(kEnter);
      QVERIFY(probe.Seen().shown);
    }
    QTRY_COMPARE(FocusName(), QStringLiteral("Edit2"));
    QTRY_COMPARE(Form1->Edit2->selectedText(), QStringLiteral("abc"));
    QCOMPARE(MemoText(), QStringLiteral("Memo1\n100\n"));
  }

  void MouseClearKeepsTheFocusOnClear() {
    Reset();
    Focus(Form1->Edit1);
    QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("BitBtn2"));
    QVERIFY(Form1->BitBtn2->Active());
    QVERIFY(!Form1->BitBtn1->Active());
    QCOMPARE(MemoText(), QString());
    Form1->Memo1->AppendLine("again");
    Press(kEnter);
    QCOMPARE(MemoText(), QString());
    QCOMPARE(clicks_, QStringList({"BitBtn2", "BitBtn2"}));
    // Until the focus goes to a field: then Enter calculates.
    Press(kTab);
    Press(kEnter);
    QCOMPARE(MemoText(), kDefaultRun + "\n");
  }

  // A press readies the button (a mouse press moves the focus to it first); the click comes
  // with the release.
  void ClicksComeOnRelease() {
    Reset();
    Focus(Form1->BitBtn1);
    QTest::keyPress(Form1->BitBtn1, Qt::Key_Space);
    QVERIFY(Form1->BitBtn1->isDown());
    QCOMPARE(clicks_, QStringList());
    QTest::keyRelease(Form1->BitBtn1, Qt::Key_Space);
    QCOMPARE(clicks_, QStringList({"BitBtn1"}));

    QTest::mousePress(Form1->BitBtn2, Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("BitBtn2"));
    QVERIFY(Form1->BitBtn2->Active());
    QCOMPARE(clicks_, QStringList({"BitBtn1"}));
    QTest::mouseRelease(Form1->BitBtn2, Qt::LeftButton);
    QCOMPARE(clicks_, QStringList({"BitBtn1", "BitBtn2"}));
  }

  // A double click is two presses and two clicks, as real mouse events arrive.
  void DoubleClickOnCalculateRunsTwice() {
    Reset();
    Form1->Memo1->Clear();
    const QPoint centre = Form1->BitBtn1->mapTo(Form1, Form1->BitBtn1->rect().center());
    QTest::mouseDClick(Form1->windowHandle(), Qt::LeftButton, {}, centre);
    QCOMPARE(clicks_, QStringList({"BitBtn1", "BitBtn1"}));
    QCOMPARE(MemoText(), kDefaultRun + "\n" + kDefaultRun + "\n");
    QCOMPARE(FocusName(), QStringLiteral("BitBtn1"));
  }

  void LabelsAndTheScrollAreaNeverTakeTheFocus() {
    Focus(Form1->BitBtn2);
    for (QWidget* target : {static_cast<QWidget*>(Form1->Label1), Control("Label4"),
                            Form1->ClientArea(), Form1->ScrollArea()->viewport()}) {
      const QPoint inside = target->mapTo(Form1, QPoint(1, 1));
      QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, inside);
      QCOMPARE(FocusName(), QStringLiteral("BitBtn2"));
    }
    // Nothing in the window but the six controls takes the focus by Tab or by a click.
    const QList<QWidget*> focusable = {Form1->Edit1, Form1->Edit2,   Form1->Edit3,
                                       Form1->Memo1, Form1->BitBtn1, Form1->BitBtn2};
    for (QWidget* widget : Form1->findChildren<QWidget*>()) {
      if (focusable.contains(widget) || focusable.contains(widget->focusProxy())) continue;
      QVERIFY2(!(widget->focusPolicy() & (Qt::TabFocus | Qt::ClickFocus)),
               qPrintable(widget->objectName() + " " + widget->metaObject()->className()));
    }
  }

  // Keys and clicks that come while Calculate runs wait for it, then act in their order: the
  // click clears, Tab goes from Clear round to Edit1, where Enter calculates once more.
  void InputWaitsForTheRunningCommand() {
    Reset();
    Form1->Memo1->Clear();
    Focus(Form1->Edit1);
    QStringList seenAtTheEnd;
    duringCalculate_ = [&] {
      const auto later = [](std::function<void()> input) {
        QMetaObject::invokeMethod(qApp, std::move(input), Qt::QueuedConnection);
      };
      later([] { QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton); });
      later([] { Press(kTab); });
      later([] { Press(kEnter); });
      seenAtTheEnd = clicks_;
    };
    Press(kEnter);
    QCOMPARE(clicks_, QStringList({"BitBtn1"}));
    QCOMPARE(MemoText(), kDefaultRun + "\n");
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
    QTRY_COMPARE(clicks_, QStringList({"BitBtn1", "BitBtn2", "BitBtn1"}));
    QCOMPARE(seenAtTheEnd, QStringList({"BitBtn1"}));
    QCOMPARE(MemoText(), kDefaultRun + "\n");
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
  }

  // The same during a run long enough to show its progress: repainting the output area takes
  // no input from the queue, and the busy pointer goes when the run ends. Before the schedule
  // with the most lines (percent -100), lines paced by the test's own clock make the run show
  // its progress on any machine; the area is emptied of them before the schedule runs.
  void InputWaitsForALongRun() {
    Reset();
    Form1->Memo1->Clear();
    Form1->Edit3->SetText("2147483647");
    Form1->Edit2->SetText("-100");
    Form1->Edit1->SetText("100");
    Focus(Form1->Edit1);
    QElapsedTimer clock;
    bool progressShown = false;
    duringCalculate_ = [&] {
      QMetaObject::invokeMethod(
          qApp, [] { QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton); }, Qt::QueuedConnection);
      QMetaObject::invokeMethod(
          qApp, [] { Press(kTab); }, Qt::QueuedConnection);
      forms_test::AppendLinesFor(*Form1->Memo1, clock, 3 * forms::HandlerRun::kProgressInterval,
                                 "1");
      progressShown = forms_test::BusyPointer();
      Form1->Memo1->Clear();
    };
    clock.start();
    Press(kEnter);
    QVERIFY2(progressShown && clock.elapsed() > 2 * forms::HandlerRun::kProgressInterval.count(),
             "the run should last long enough to show its progress");
    QCOMPARE(clicks_, QStringList({"BitBtn1"}));
    QVERIFY(MemoText().startsWith(QStringLiteral("100\n0\n0\n")));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QTRY_COMPARE(clicks_, QStringList({"BitBtn1", "BitBtn2"}));
    QCOMPARE(MemoText(), QString());
    QCOMPARE(FocusName(), QStringLiteral("Edit1"));
  }
};

namespace {

// A window of our own for the accelerator rule: the comparison folds Latin small letters to
// capitals and nothing else, and "&&" marks nothing.
const forms::FormLayout kAcceleratorLayout{
    "TAcceleratorForm",
    {{"Left", 0}, {"Top", 0}, {"Width", 300}, {"Height", 200}, {"Caption", "Accelerators"}},
    {
        {"Edit1", "TEdit", {{"Left", 8}, {"Top", 8}, {"TabOrder", 0}, {"Text", ""}}},
        {"Go", "TBitBtn", {{"Top", 40}, {"TabOrder", 1}, {"Caption", "&go"}}},
        {"Quit", "TBitBtn", {{"Top", 80}, {"TabOrder", 2}, {"Caption", "a && &Quit"}}},
        {"Zhe", "TBitBtn", {{"Top", 120}, {"TabOrder", 3}, {"Caption", "&ж"}}},
    }};

class TAcceleratorForm : public forms::TForm {
 public:
  TAcceleratorForm() : forms::TForm(forms::Application) {
    InitializeFromLayout(kAcceleratorLayout);
    for (const char* name : {"Go", "Quit", "Zhe"}) {
      FindComponent<forms::TBitBtn>(name)->OnClick = [this, name](QObject*) {
        clicked.append(name);
      };
    }
  }
  QStringList clicked;
};

}  // namespace

class AcceleratorTest : public QObject {
  Q_OBJECT

 private slots:
  void Matching_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clicked");
    QTest::newRow("small g") << int(Qt::Key_G) << "g"
                             << "Go";
    QTest::newRow("capital G") << int(Qt::Key_G) << "G"
                               << "Go";
    QTest::newRow("small q") << int(Qt::Key_Q) << "q"
                             << "Quit";
    QTest::newRow("a before &&") << int(Qt::Key_A) << "a"
                                 << "";
    QTest::newRow("&") << int(Qt::Key_Ampersand) << "&"
                       << "";
    QTest::newRow("small ж") << 0x416 << "ж"
                             << "Zhe";
    QTest::newRow("capital Ж") << 0x416 << "Ж"
                               << "";
  }
  void Matching() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, clicked);
    TAcceleratorForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* field = form.FindComponent<forms::TEdit>("Edit1");
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key(key), text, Qt::AltModifier);
    QCOMPARE(form.clicked.join(' '), clicked);
    QCOMPARE(field->text(), QString());  // with Alt, nothing is typed
  }
};

const forms_test::TestProgram forms_test::kTestProgram =
    kMainWindowProgram<KeyboardTest, AcceleratorTest>;

#include "keyboard_test.moc"
