// What assistive technology learns of the main window through Qt's accessibility interfaces:
// the role and name of the window and of every control, the labels that name the fields, the
// glyph buttons' press action, accelerator and default state, and the error box as an alert
// with its message and OK button; and that naming the fields by their labels added no key.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include "Unit1/Unit1.h"
#include "forms/Accessibility.h"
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
    const QStringList none;
    QTest::newRow("the window") << "Form1" << int(QAccessible::Window) << "Form1" << none << none;
    QTest::newRow("the heading") << "Label4" << int(QAccessible::StaticText)
                                 << "расчеты денежных вкладов" << none << none;
    const struct {
      const char* label;
      const char* field;
      const char* caption;
    } fields[] = {{"Label1", "Edit1", "сумма"},
                  {"Label2", "Edit2", "проценты"},
                  {"Label3", "Edit3", "время"}};
    for (const auto& [label, field, caption] : fields) {
      QTest::addRow("%s", label) << label << int(QAccessible::StaticText) << caption << none
                                 << QStringList{field};
      QTest::addRow("%s", field) << field << int(QAccessible::EditableText) << caption
                                 << QStringList{label} << none;
    }
    QTest::newRow("the output area")
        << "Memo1" << int(QAccessible::EditableText) << "результаты" << none << none;
    QTest::newRow("Calculate") << "BitBtn1" << int(QAccessible::Button) << "OK" << none << none;
    QTest::newRow("Clear, without the ampersand")
        << "BitBtn2" << int(QAccessible::Button) << "Очистить" << none << none;
  }

  void RoleNameAndLabels() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QStringList, labelledBy);
    QFETCH(QStringList, labelFor);
    QAccessibleInterface* accessible = InterfaceOf(Control(control));
    QVERIFY(accessible != nullptr && accessible->isValid());
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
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
                           << "Alt+О" << false << "";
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
