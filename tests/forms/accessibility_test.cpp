// What assistive technology learns of the main window through Qt's accessibility interfaces:
// the role, name and description of the window and of every control, the labels that name the
// fields, the glyph buttons' press action, keys and default state, the fields' text attribute
// runs, the place of every character of the output area, the summary announced when a
// Calculate returns, and the error box as an alert with its message and OK button; and that
// naming the fields by their labels added no key.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "Unit1/Unit1.h"
#include "forms/Accessibility.h"
#include "forms/HandlerRun.h"
#include "tests/forms/PacedLines.h"
#include "tests/forms/RunWithMainWindow.h"

namespace {

// One run with the default texts, as the output area shows it with a comma as decimal mark.
const QString kDefaultRun =
    QStringLiteral("100\n105\n110,25\n---------------\n115,7625 увеличилась в 1,157625 раз\n\n");

QWidget* Control(const QString& name) {
  if (name == u"Form1") return Form1;
  return Form1->FindComponent<QWidget>(name.toStdString());
}

QAccessibleInterface* InterfaceOf(QObject* object) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  if (accessible == nullptr) qWarning("no accessible interface");
  return accessible;
}

// The objects that `accessible` has the relation `relation` to, by their stored names.
QStringList Related(QAccessibleInterface* accessible, QAccessible::Relation relation) {
  QStringList names;
  for (const auto& [other, kind] : accessible->relations(relation)) {
    if (kind == relation) names << other->object()->objectName();
  }
  return names;
}

// The first descendant of `accessible` for which `match` holds, or null.
QAccessibleInterface* FindDescendant(QAccessibleInterface* accessible,
                                     const std::function<bool(QAccessibleInterface*)>& match) {
  for (int i = 0; i < accessible->childCount(); ++i) {
    QAccessibleInterface* child = accessible->child(i);
    if (child == nullptr) continue;
    if (match(child)) return child;
    if (QAccessibleInterface* found = FindDescendant(child, match)) return found;
  }
  return nullptr;
}

QString MemoText() {
  return QString::fromStdString(Form1->Memo1->Text());
}

const QString kSummary = QStringLiteral("115,7625 увеличилась в 1,157625 раз");

// What a screen reader is told while it lives: the name of every notification that comes into
// view (Qt tells the screen reader of each widget shown), and whether the output area it
// belongs to held that name by then.
class AnnouncementSpy : public QObject {
 public:
  AnnouncementSpy() { qApp->installEventFilter(this); }
  ~AnnouncementSpy() override { qApp->removeEventFilter(this); }

  QStringList Names() const { return names_; }
  bool AreasHeldThem() const { return areasHeldThem_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show || !object->isWidgetType()) return false;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    if (accessible == nullptr || accessible->role() != QAccessible::Notification) return false;
    const QString name = accessible->text(QAccessible::Name);
    names_ << name;
    auto* area = qobject_cast<QPlainTextEdit*>(object->parent());
    areasHeldThem_ = areasHeldThem_ && area != nullptr && area->toPlainText().contains(name);
    return false;
  }

 private:
  QStringList names_;
  bool areasHeldThem_ = true;
};

// Clicks OK in every message box that opens while it lives.
class BoxCloser {
 public:
  BoxCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr && box->isVisible()) box->button(QMessageBox::Ok)->click();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

void Calculate(const char* amount) {
  Form1->Edit1->SetText(amount);
  Form1->BitBtn1->Click();
  Form1->Edit1->SetText("100");
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
  }

  void RoleNameAndLabels_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("labelledBy");
    QTest::addColumn<QStringList>("labelFor");
    QTest::addColumn<QString>("description");
    const QStringList none;
    const QString heading = QStringLiteral("расчеты денежных вкладов");
    QTest::newRow("the window, described by its heading")
        << "Form1" << int(QAccessible::Window) << "Form1" << none << none << heading;
    QTest::newRow("the heading") << "Label4" << int(QAccessible::StaticText) << heading << none
                                 << none << "";
    const struct {
      const char* label;
      const char* field;
      const char* caption;
    } fields[] = {{"Label1", "Edit1", "сумма"},
                  {"Label2", "Edit2", "проценты"},
                  {"Label3", "Edit3", "время"}};
    for (const auto& [label, field, caption] : fields) {
      QTest::addRow("%s", label) << label << int(QAccessible::StaticText) << caption << none
                                 << QStringList{field} << "";
      QTest::addRow("%s", field) << field << int(QAccessible::EditableText) << caption
                                 << QStringList{label} << none << "";
    }
    QTest::newRow("the output area, before a Calculate")
        << "Memo1" << int(QAccessible::EditableText) << "результаты" << none << none << "";
    QTest::newRow("Calculate") << "BitBtn1" << int(QAccessible::Button) << "OK" << none << none
                               << "";
    QTest::newRow("Clear, without the ampersand")
        << "BitBtn2" << int(QAccessible::Button) << "Очистить" << none << none << "";
  }

  void RoleNameAndLabels() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QStringList, labelledBy);
    QFETCH(QStringList, labelFor);
    QFETCH(QString, description);
    QAccessibleInterface* accessible = InterfaceOf(Control(control));
    QVERIFY(accessible != nullptr && accessible->isValid());
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);
    QCOMPARE(Related(accessible, QAccessible::Label), labelledBy);
    QCOMPARE(Related(accessible, QAccessible::Labelled), labelFor);
  }

  // The output area starts from one line "start"; a press through the accessible interface
  // clicks the button, as the mouse would.
  void ButtonPress_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<QString>("output");
    QTest::newRow("Calculate") << "BitBtn1"
                               << "" << true << "start\n" + kDefaultRun;
    QTest::newRow("Clear") << "BitBtn2"
                           << "Alt+Shift+О" << false << "";
  }

  void ButtonPress() {
    QFETCH(QString, button);
    QFETCH(QString, key);
    QFETCH(bool, isDefault);
    QFETCH(QString, output);
    Form1->Memo1->Clear();
    Form1->Memo1->AppendLine("start");
    QAccessibleInterface* accessible = InterfaceOf(Control(button));
    QVERIFY(accessible != nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    QVERIFY(actions != nullptr);
    const QString press = QAccessibleActionInterface::pressAction();
    QVERIFY(actions->actionNames().contains(press));
    QCOMPARE(actions->keyBindingsForAction(press),
             key.isEmpty() ? QStringList() : QStringList{key});
    QCOMPARE(accessible->text(QAccessible::Accelerator), key);
    QCOMPARE(bool(accessible->state().defaultButton), isDefault);
    actions->doAction(press);
    QTRY_COMPARE(MemoText(), output);
  }

  // The keys that click a button, as its press action's key binding: Alt with the accelerator
  // as it must be typed, Latin letters in either case, a capital of another alphabet with Shift.
  void AcceleratorKeyBinding_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("Latin small") << "&go"
                                 << "Alt+G";
    QTest::newRow("Latin capital") << "&Go"
                                   << "Alt+G";
    QTest::newRow("Cyrillic capital") << "&Очистить"
                                      << "Alt+Shift+О";
    QTest::newRow("Cyrillic small") << "&очистить"
                                    << "Alt+о";
    QTest::newRow("digit") << "&1"
                           << "Alt+1";
    QTest::newRow("none") << "OK"
                          << "";
  }

  void AcceleratorKeyBinding() {
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QWidget parent;
    auto* button = new forms::TBitBtn(&parent);
    button->SetCaption(caption.toStdString());
    QAccessibleInterface* accessible = InterfaceOf(button);
    QVERIFY(accessible != nullptr && accessible->actionInterface() != nullptr);
    QCOMPARE(accessible->actionInterface()->keyBindingsForAction(
                 QAccessibleActionInterface::pressAction()),
             key.isEmpty() ? QStringList() : QStringList{key});
    QCOMPARE(accessible->text(QAccessible::Accelerator), key);
  }

  // A field's text is one run of attributes from its start to its end, asked at any offset.
  void FieldAttributesRunOverTheWholeText_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("amount") << "Edit1"
                            << "100";
    QTest::newRow("not a number") << "Edit1"
                                  << "abc";
    QTest::newRow("one character") << "Edit2"
                                   << "5";
    QTest::newRow("empty") << "Edit3"
                           << "";
  }

  void FieldAttributesRunOverTheWholeText() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    auto* edit = Form1->FindComponent<forms::TEdit>(field.toStdString());
    const std::string before = edit->Text();
    edit->SetText(text.toStdString());
    QAccessibleTextInterface* accessible = InterfaceOf(edit)->textInterface();
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->characterCount(), text.size());
    for (int offset = 0; offset <= text.size(); ++offset) {
      int start = -1;
      int end = -1;
      accessible->attributes(offset, &start, &end);
      QCOMPARE(start, 0);
      QCOMPARE(end, int(text.size()));
    }
    edit->SetText(before);
  }

  // A field's and an output area's interfaces are Qt's own with some answers replaced: asked
  // again, the same one answers, the label's relation and the text come through, and both go
  // with their control.
  void ReplacedInterfacesLiveAsLongAsTheirControls() {
    auto parent = std::make_unique<QWidget>();
    auto* label = new forms::TLabel(parent.get());
    label->SetCaption("сумма");
    auto* field = new forms::TEdit(parent.get());
    field->SetText("12");
    forms::NameByLabel(*field, *label);
    auto* area = new forms::TMemo(parent.get());
    area->AppendLine("a line");
    std::vector<QAccessible::Id> ids;
    for (QWidget* control : {static_cast<QWidget*>(field), static_cast<QWidget*>(area)}) {
      QAccessibleInterface* accessible = InterfaceOf(control);
      QVERIFY(accessible != nullptr && accessible->textInterface() != nullptr);
      QCOMPARE(InterfaceOf(control), accessible);
      QCOMPARE(accessible->object(), control);
      ids.push_back(QAccessible::uniqueId(accessible));
    }
    QCOMPARE(InterfaceOf(field)->text(QAccessible::Name), QStringLiteral("сумма"));
    QCOMPARE(InterfaceOf(field)->textInterface()->text(0, 2), QStringLiteral("12"));
    QCOMPARE(InterfaceOf(area)->textInterface()->text(0, 6), QStringLiteral("a line"));
    parent.reset();
    for (const QAccessible::Id id : ids) QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
  }

  // Every character of the output area where it is drawn: the characters of a line side by
  // side on one row, each line below the one before, and the character at the middle of each
  // place the one found there.
  void OutputAreaCharactersAtTheirPlaces() {
    Form1->Memo1->Clear();
    Calculate("100");
    QAccessibleTextInterface* accessible = InterfaceOf(Form1->Memo1)->textInterface();
    QVERIFY(accessible != nullptr);
    const QString text = accessible->text(0, accessible->characterCount());
    QCOMPARE(text, kDefaultRun);
    int previousTop = -1;
    int offset = 0;
    for (const QString& line : text.split(u'\n')) {
      const int top = line.isEmpty() ? previousTop + 1 : accessible->characterRect(offset).top();
      QVERIFY2(top > previousTop, qPrintable(line));
      int previousRight = -1;
      for (qsizetype i = 0; i < line.size(); ++i, ++offset) {
        const QRect place = accessible->characterRect(offset);
        QVERIFY2(!place.isEmpty() && place.top() == top && place.left() >= previousRight,
                 qPrintable(QStringLiteral("%1 at %2").arg(line).arg(i)));
        QCOMPARE(accessible->offsetAtPoint(place.center()), offset);
        previousRight = place.right();
      }
      previousTop = top;
      ++offset;  // the line break
    }
    QCOMPARE(accessible->characterRect(int(text.size())), QRect());
  }

  // What a listener is told of a command without moving: the summary of a Calculate once, as
  // the area holds it, and again at the next; nothing of an error or of Clear. The area's
  // description tells the last summary while the area holds it.
  void SummaryAnnounced_data() {
    QTest::addColumn<bool>("calculateFirst");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QString>("description");
    QTest::newRow("Calculate") << false << "100" << QStringList{kSummary} << kSummary;
    QTest::newRow("Calculate once more") << true << "100" << QStringList{kSummary} << kSummary;
    QTest::newRow("an error") << false << "x" << QStringList() << "";
    QTest::newRow("an error after a Calculate") << true << "x" << QStringList() << kSummary;
    QTest::newRow("Clear after a Calculate") << true << "clear" << QStringList() << "";
  }

  void SummaryAnnounced() {
    QFETCH(bool, calculateFirst);
    QFETCH(QString, command);
    QFETCH(QStringList, announced);
    QFETCH(QString, description);
    const BoxCloser closer;
    Form1->Memo1->Clear();
    if (calculateFirst) Calculate("100");
    const AnnouncementSpy spy;
    if (command == u"clear") {
      Form1->BitBtn2->Click();
    } else {
      Calculate(command.toUtf8().constData());
    }
    QCOMPARE(spy.Names(), announced);
    QVERIFY(spy.AreasHeldThem());
    QCOMPARE(InterfaceOf(Form1->Memo1)->text(QAccessible::Description), description);
    // The window is active again after an error box, as the next test expects.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
  }

  // A run long enough to show its progress announces once, at its end.
  void LongRunAnnouncesOnceAtItsEnd() {
    forms::TMemo& area = *Form1->Memo1;
    area.Clear();
    const forms::TNotifyEvent calculate = Form1->BitBtn1->OnClick;
    bool progressShown = false;
    Form1->BitBtn1->OnClick = [&](QObject*) {
      QElapsedTimer clock;
      clock.start();
      forms_test::AppendLinesFor(area, clock, 3 * forms::HandlerRun::kProgressInterval, "0");
      progressShown = forms_test::BusyPointer();
      area.AppendLine("the end");
      area.AppendLine("");
    };
    const AnnouncementSpy spy;
    Form1->BitBtn1->Click();
    Form1->BitBtn1->OnClick = calculate;
    area.Clear();
    QVERIFY(progressShown);
    QCOMPARE(spy.Names(), QStringList{"the end"});
    QVERIFY(spy.AreasHeldThem());
  }

  void CaptionWithoutMnemonic_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "OK"
                           << "OK";
    QTest::newRow("marked") << "&Очистить"
                            << "Очистить";
    QTest::newRow("marked inside") << "Bit&Btn"
                                   << "BitBtn";
    QTest::newRow("double ampersand") << "Save && go"
                                      << "Save & go";
    QTest::newRow("double, then marked") << "&&&x"
                                         << "&x";
    QTest::newRow("trailing ampersand") << "x&"
                                        << "x";
  }

  void CaptionWithoutMnemonic() {
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(forms::AccessibleCaption(caption), name);
  }

  // A label that names a field would move the focus to it on Alt with the marked character of
  // its caption, whatever its case; the captions mark none, so Alt with each of their letters
  // leaves the focus on the button and clicks nothing.
  void LabelsAddNoKeys_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("Label1") << "Label1";
    QTest::newRow("Label2") << "Label2";
    QTest::newRow("Label3") << "Label3";
  }

  void LabelsAddNoKeys() {
    QFETCH(QString, label);
    Form1->Memo1->Clear();
    Form1->Memo1->AppendLine("start");
    Form1->BitBtn1->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), Form1->BitBtn1);
    const QString caption =
        QString::fromStdString(Form1->FindComponent<forms::TLabel>(label.toStdString())->Caption());
    for (const QChar letter : caption) {
      QTest::sendKeyEvent(QTest::Click, Form1->BitBtn1, Qt::Key(letter.toUpper().unicode()),
                          QString(letter), Qt::AltModifier);
      QCOMPARE(QApplication::focusWidget(), Form1->BitBtn1);
    }
    QCOMPARE(MemoText(), QStringLiteral("start\n"));
  }

  void ErrorBoxIsAnAlert() {
    struct Seen {
      int role = -1;
      QString message;
      QString button;
    } seen;
    QTimer look;
    look.setInterval(5);
    connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      look.stop();
      QAccessibleInterface* accessible = InterfaceOf(box);
      seen.role = int(accessible->role());
      const auto hasRole = [](QAccessible::Role role) {
        return [role](QAccessibleInterface* child) { return child->role() == role; };
      };
      if (QAccessibleInterface* text = FindDescendant(accessible, hasRole(QAccessible::StaticText)))
        seen.message = text->text(QAccessible::Name);
      if (QAccessibleInterface* button = FindDescendant(accessible, hasRole(QAccessible::Button)))
        seen.button = button->text(QAccessible::Name);
      box->button(QMessageBox::Ok)->click();
    });
    look.start();
    Form1->Edit1->SetText("x");
    Form1->BitBtn1->Click();
    Form1->Edit1->SetText("100");
    QCOMPARE(seen.role, int(QAccessible::AlertMessage));
    QCOMPARE(seen.message, QStringLiteral("'x' is not a valid integer value."));
    QCOMPARE(seen.button, QStringLiteral("OK"));
  }
};

const forms_test::TestProgram forms_test::kTestProgram = kMainWindowProgram<AccessibilityTest>;

#include "accessibility_test.moc"
