// The application object: its title, the error box, the error guard, the settings watch
// and the creation of forms.
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <stdexcept>
#include <string>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "forms/TApplication.h"
#include "forms/TForm.h"
#include "tests/forms/ErrorBoxProbe.h"
#include "tests/forms/QtTestMain.h"
#include "tests/forms/UserLocale.h"

namespace {

// A form whose stored layout names a control class that does not exist.
const forms::FormLayout kBrokenLayout{
    "TBrokenForm", {{"Caption", "Broken"}}, {{"Thing1", "TThing", {{"Left", 1}}}}};

class TBrokenForm;
TBrokenForm* BrokenForm = nullptr;
bool referenceSetBeforeBuild = false;

class TBrokenForm : public forms::TForm {
 public:
  explicit TBrokenForm(forms::TApplication* owner) : forms::TForm(owner) {
    referenceSetBeforeBuild = BrokenForm == this;
    InitializeFromLayout(kBrokenLayout);
  }
};

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void TitleFromPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("upper case") << "/opt/deposit/DEPOSIT.EXE"
                                << "Deposit";
    QTest::newRow("lower case") << "deposit.exe"
                                << "deposit";
    QTest::newRow("two full stops") << "CALC.V2.EXE"
                                    << "Calc";
    QTest::newRow("no full stop") << "/usr/local/bin/deposit"
                                  << "deposit";
    QTest::newRow("full stop in a folder") << "/home/a.b/DEPOSIT"
                                           << "Deposit";
    QTest::newRow("first letter kept") << "/bin/dEPOSIT"
                                       << "deposit";
    QTest::newRow("Cyrillic") << "/bin/ВКЛАД.EXE"
                              << "Вклад";
    QTest::newRow("spaces") << "/My Programs/My Deposit.exe"
                            << "My deposit";
    QTest::newRow("hidden file") << "/bin/.deposit"
                                 << "";
  }
  void TitleFromPath() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(forms::ApplicationTitleFromPath(path.toStdString()), title);
  }

  void TitleNamesTheProgramEverywhere() {
    QCOMPARE(forms::Application->Title(), QStringLiteral("application_test"));
    QCOMPARE(QCoreApplication::applicationName(), forms::Application->Title());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.deposit_calc.deposit"));
    QVERIFY(!QApplication::windowIcon().isNull());
  }

  // The error box: text by the full-stop rule, shown as plain text, the title as caption,
  // the stop icon, one OK button, modal for the whole program.
  void ErrorBox_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("overflow") << "Floating point overflow"
                              << "Floating point overflow.";
    QTest::newRow("ends with a full stop") << "Done."
                                           << "Done.";
    QTest::newRow("ends with a parenthesis") << "(x)"
                                             << "(x)";
    QTest::newRow("Cyrillic") << "ошибка"
                              << "ошибка.";
    QTest::newRow("bold markup") << "'<b>x</b>' is not a valid integer value"
                                 << "'<b>x</b>' is not a valid integer value.";
    QTest::newRow("image markup") << "<img src=a.png>"
                                  << "<img src=a.png>.";
    QTest::newRow("empty") << ""
                           << "";
  }
  void ErrorBox() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    ErrorBoxProbe probe;
    forms::Application->ShowException(calc::EConvertError(message.toStdString()));
    const SeenBox& box = probe.Seen();
    QVERIFY(box.shown);
    QCOMPARE(box.text, shown);
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.title, forms::Application->Title());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(box.hasOk);
    QCOMPARE(box.modality, Qt::ApplicationModal);
  }

  void MegabyteMessageOpensPromptly() {
    std::string message(1 << 20, 'x');
    message.replace(0, 5, "12345");
    ErrorBoxProbe probe;
    forms::Application->ShowException(calc::EConvertError(message));
    const SeenBox& box = probe.Seen();
    QVERIFY(box.shown);
    QVERIFY2(box.openedAfterMs < 2000, qPrintable(QString::number(box.openedAfterMs)));
    QCOMPARE(box.text.size(), forms::kErrorTextLimit + 1);
    QVERIFY(box.text.startsWith(QStringLiteral("12345xxx")));
    QVERIFY(box.text.endsWith(QChar(0x2026)));
  }

  // A long text is cut to at most its first kErrorTextLimit UTF-16 units and an ellipsis,
  // never between the two halves of a character outside the Basic Multilingual Plane.
  void ErrorTextCut_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const qsizetype limit = forms::kErrorTextLimit;
    const QString pair = QStringLiteral("\U0001F600");
    const QChar ellipsis(0x2026);
    const auto x = [](qsizetype count) { return QString(count, u'x'); };
    QTest::newRow("the limit with its full stop") << x(limit - 1) << x(limit - 1) + '.';
    QTest::newRow("one over by its full stop") << x(limit) << x(limit) + ellipsis;
    QTest::newRow("pair just inside")
        << x(limit - 2) + pair + "tail" << x(limit - 2) + pair + ellipsis;
    QTest::newRow("pair across the cut") << x(limit - 1) + pair + "tail" << x(limit - 1) + ellipsis;
    QTest::newRow("pair just outside") << x(limit) + pair << x(limit) + ellipsis;
  }
  void ErrorTextCut() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    const QString text = forms::ErrorBoxText(message.toStdString());
    QCOMPARE(text.size(), shown.size());
    QCOMPARE(text, shown);
  }

  // The guard hands the error to the report, which lets go of the mouse first and returns to
  // the caller afterwards; the window that was active is active again.
  void GuardReportsAndGoesOn() {
    QWidget window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.grabMouse();
    QCOMPARE(QWidget::mouseGrabber(), &window);
    ErrorBoxProbe probe;
    bool ranToTheError = false;
    forms::Guarded([&] {
      ranToTheError = true;
      throw calc::EOverflow("Floating point overflow");
    });
    QVERIFY(ranToTheError);
    QVERIFY(probe.Seen().shown);
    QVERIFY(!probe.Seen().mouseGrabbed);
    QCOMPARE(probe.Seen().text, QStringLiteral("Floating point overflow."));
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }

  void GuardWithoutError() {
    ErrorBoxProbe probe;
    int runs = 0;
    forms::Guarded([&] { ++runs; });
    QCOMPARE(runs, 1);
    QTest::qWait(20);
    QVERIFY(!probe.Seen().shown);
  }

  // A changed locale announced by the system is read at once.
  void SettingsChangeReadsTheDecimalMark() {
    forms_test::ChangeUserLocale("de_DE.UTF-8");
    QCOMPARE(calc::DecimalMark, ',');
    forms_test::ChangeUserLocale("C");
    QCOMPARE(calc::DecimalMark, '.');
  }

  // A form that fails to build: its reference pointed at it while it was built, is null
  // afterwards, the error goes on, and no main form is left behind.
  void FailedFormCreation() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, forms::Application->CreateForm(BrokenForm));
    QVERIFY(referenceSetBeforeBuild);
    QVERIFY(BrokenForm == nullptr);
    QVERIFY(forms::Application->MainForm() == nullptr);
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr, &RunEach<ApplicationTest>};

#include "application_test.moc"
