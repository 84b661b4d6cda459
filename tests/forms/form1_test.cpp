// The main window as the program builds it: its layout, its texts, the two commands with
// the output area's append rule, the errors they report and the end of the program.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <string>

#include "Unit1/Unit1.h"
#include "calc/NumberText.h"
#include "forms/TApplication.h"
#include "tests/forms/ErrorBoxProbe.h"
#include "tests/forms/ProcessorClock.h"
#include "tests/forms/RunWithMainWindow.h"
#include "tests/forms/StoredLayout.h"
#include "tests/forms/UserLocale.h"

namespace {

// One run with the default texts, as the output area shows it with a comma as decimal mark.
const QString kDefaultRun =
    QStringLiteral("100\n105\n110,25\n---------------\n115,7625 увеличилась в 1,157625 раз\n");

void Calculate() {
  QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
}

void Clear() {
  QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
}

QString MemoText() {
  return QString::fromStdString(Form1->Memo1->Text());
}

// Types `text` into `widget` key by key, a line break as the Enter key.
void Type(QWidget* widget, const QString& text) {
  const QStringList lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(widget, Qt::Key_Return);
    QTest::keyClicks(widget, lines[i]);
  }
}

void SetFields(const QString& amount, const QString& percent, const QString& periods) {
  Form1->Edit1->SetText(amount.toStdString());
  Form1->Edit2->SetText(percent.toStdString());
  Form1->Edit3->SetText(periods.toStdString());
}

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
  }

  // First, while the window is as built: "Memo1" with its line break, the run below it.
  void DefaultRunBelowTheInitialLine() {
    QCOMPARE(MemoText(), QStringLiteral("Memo1\n"));
    Calculate();
    QCOMPARE(MemoText(), "Memo1\n" + kDefaultRun + "\n");
  }

  void Layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // a size of 0: the size the control's text gives it
    QTest::newRow("Label4") << "Label4" << QRect(160, 12, 0, 0);
    QTest::newRow("Label1") << "Label1" << QRect(48, 112, 0, 0);
    QTest::newRow("Label2") << "Label2" << QRect(48, 152, 0, 0);
    QTest::newRow("Label3") << "Label3" << QRect(48, 192, 0, 0);
    QTest::newRow("Edit1") << "Edit1" << QRect(104, 104, 65, 0);
    QTest::newRow("Edit2") << "Edit2" << QRect(104, 144, 49, 0);
    QTest::newRow("Edit3") << "Edit3" << QRect(104, 184, 49, 0);
    QTest::newRow("Memo1") << "Memo1" << QRect(216, 64, 377, 353);
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(48, 224, 161, 73);
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(216, 416, 377, 25);
  }
  void Layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto* widget = Form1->ClientArea()->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget(), Form1->ClientArea());
    QCOMPARE(widget->pos(), geometry.topLeft());
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(widget->size(), metrics.size(0, label->text()));
    } else if (qobject_cast<QLineEdit*>(widget) != nullptr) {
      // The field keeps the border that its stored height leaves over the stored text height.
      const int border = forms_test::StoredNumber(Form1Layout(), name.toStdString(), "Height") -
                         forms_test::StoredNumber(Form1Layout(), "", "TextHeight");
      QCOMPARE(widget->size(), QSize(geometry.width(), metrics.height() + border));
    } else {
      QCOMPARE(widget->size(), geometry.size());
    }
  }

  void FieldsBoundInOrder() {
    const QList<QWidget*> fields = {Form1->Edit1,   Form1->Edit2,  Form1->Edit3,  Form1->Label1,
                                    Form1->Label2,  Form1->Label3, Form1->Label4, Form1->Memo1,
                                    Form1->BitBtn1, Form1->BitBtn2};
    const QStringList names = {"Edit1",  "Edit2",  "Edit3", "Label1",  "Label2",
                               "Label3", "Label4", "Memo1", "BitBtn1", "BitBtn2"};
    for (int i = 0; i < fields.size(); ++i) QCOMPARE(fields[i]->objectName(), names[i]);
  }

  void Texts() {
    QCOMPARE(Form1->Label4->Caption(), std::string("расчеты денежных вкладов"));
    QCOMPARE(Form1->Label1->Caption(), std::string("сумма"));
    QCOMPARE(Form1->Label2->Caption(), std::string("проценты"));
    QCOMPARE(Form1->Label3->Caption(), std::string("время"));
    QCOMPARE(Form1->Edit1->Text(), std::string("100"));
    QCOMPARE(Form1->Edit2->Text(), std::string("5"));
    QCOMPARE(Form1->Edit3->Text(), std::string("3"));
  }

  // The kind gives its caption only to the button that stores none.
  void ButtonKinds() {
    QCOMPARE(Form1->BitBtn1->Caption(), std::string("OK"));
    QCOMPARE(Form1->BitBtn1->Kind(), forms::TBitBtnKind::bkOK);
    QVERIFY(Form1->BitBtn1->Default());
    QCOMPARE(Form1->BitBtn2->Caption(), std::string("&Очистить"));
    QCOMPARE(Form1->BitBtn2->Kind(), forms::TBitBtnKind::bkNo);
    QVERIFY(Form1->BitBtn2->Cancel());
    QVERIFY(!Form1->Loading());
  }

  void TabOrderAndFocus() {
    const QList<QWidget*> chain = {Form1->Edit1, Form1->Edit2,   Form1->Edit3,
                                   Form1->Memo1, Form1->BitBtn1, Form1->BitBtn2};
    QCOMPARE(Form1->TabOrderControls().size(), std::size_t(chain.size()));
    for (int i = 0; i < chain.size(); ++i) {
      QCOMPARE(Form1->TabOrderControls()[std::size_t(i)]->Widget(), chain[i]);
      QCOMPARE(chain[i]->focusPolicy(), Qt::StrongFocus);
    }
    // The Qt focus chain, leaving out the inner parts of the controls, runs in tab order.
    QList<QWidget*> walked;
    for (QWidget* w = Form1->Edit1; walked.size() < chain.size(); w = w->nextInFocusChain()) {
      if (chain.contains(w)) walked.append(w);
    }
    QCOMPARE(walked, chain);
    for (QWidget* label : {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label4}) {
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
  }

  // The window font about 8 points, the heading's its own at about 16.
  void Fonts() {
    const QFontInfo windowFont(Form1->font());
    QCOMPARE(windowFont.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(windowFont.pixelSize(), 11);
    QCOMPARE(QFontInfo(Form1->Edit1->font()).pixelSize(), 11);
    QCOMPARE(QFontInfo(Form1->Label1->font()).pixelSize(), 11);
    QCOMPARE(QFontInfo(Form1->Label4->font()).pixelSize(), 21);
    QCOMPARE(QFontInfo(Form1->Label4->font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(!Form1->Label4->font().bold());
  }

  // The outer frame at the stored place and size; where no frame is known, the client area is
  // the outer size less a typical frame.
  void Window() {
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Form1"));
    if (Form1->frameGeometry() == Form1->geometry()) {
      QCOMPARE(Form1->geometry(), QRect(175 + 4, 112 + 23, 604, 449));
    } else {
      QTRY_COMPARE(Form1->frameGeometry(), QRect(175, 112, 612, 476));
    }
    QCOMPARE(Form1->windowIconText(), forms::Application->Title());
    QCOMPARE(Form1->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));
    QCOMPARE(Form1->ClientArea()->minimumSize(), QSize(593, 441));
    QVERIFY(!Form1->ScrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!Form1->ScrollArea()->verticalScrollBar()->isVisible());
  }

  void ScrollsWhenSmaller() {
    const QRect stored = Form1->geometry();
    Form1->resize(300, 200);
    QTRY_VERIFY(Form1->ScrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(Form1->ScrollArea()->verticalScrollBar()->isVisible());
    Form1->ScrollArea()->horizontalScrollBar()->setValue(100);
    QCOMPARE(Form1->Memo1->pos(), QPoint(216, 64));
    QCOMPARE(Form1->ClientArea()->x(), -100);
    Form1->setGeometry(stored);
    QTRY_VERIFY(!Form1->ScrollArea()->horizontalScrollBar()->isVisible());
    QCOMPARE(Form1->ClientArea()->pos(), QPoint(0, 0));
  }

  // The append rule across runs and whatever the area held before.
  void Appending_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("shown");
    QTest::newRow("after Clear") << "" << 1 << kDefaultRun + "\n";
    QTest::newRow("two runs") << "" << 2 << kDefaultRun + "\n" + kDefaultRun + "\n";
    QTest::newRow("typed, no Enter") << "abc" << 1 << "abc\n" + kDefaultRun;
    QTest::newRow("typed, two runs") << "abc" << 2 << "abc\n" + kDefaultRun + kDefaultRun + "\n";
    QTest::newRow("typed with Enter") << "abc\n" << 1 << "abc\n" + kDefaultRun + "\n";
  }
  void Appending() {
    QFETCH(QString, typed);
    QFETCH(int, runs);
    QFETCH(QString, shown);
    SetFields("100", "5", "3");
    Clear();
    QCOMPARE(MemoText(), QString());
    Type(Form1->Memo1, typed);
    for (int run = 0; run < runs; ++run) Calculate();
    QCOMPARE(MemoText(), shown);
  }

  // A failed run keeps what it appended, shows its error and leaves the window working.
  void Errors_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kept");  // the area's text after the run
    QTest::newRow("amount") << "abc"
                            << "5"
                            << "3"
                            << "'abc' is not a valid integer value."
                            << "";
    QTest::newRow("percent") << "100"
                             << "abc"
                             << "3"
                             << "'abc' is not a valid integer value."
                             << "100\n";
    QTest::newRow("markup") << "<b>x</b>"
                            << "5"
                            << "3"
                            << "'<b>x</b>' is not a valid integer value."
                            << "";
    QTest::newRow("amount 0") << "0"
                              << "5"
                              << "3"
                              << "Invalid floating point operation."
                              << "0\n0\n0\n---------------\n";
  }
  void Errors() {
    QFETCH(QString, amount);
    QFETCH(QString, percent);
    QFETCH(QString, periods);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    Clear();
    SetFields(amount, percent, periods);
    {
      ErrorBoxProbe probe;
      Calculate();
      QVERIFY(probe.Seen().shown);
      QCOMPARE(probe.Seen().text, message);
      QCOMPARE(probe.Seen().format, Qt::PlainText);
      QCOMPARE(probe.Seen().title, forms::Application->Title());
    }
    QCOMPARE(MemoText(), kept);
    QCOMPARE(QString::fromStdString(Form1->Edit1->Text()), amount);
    // The same command works again at once.
    SetFields("100", "5", "3");
    Calculate();
    QCOMPARE(MemoText(), kept + kDefaultRun + "\n");
  }

  void Overflow() {
    Clear();
    SetFields("1", "2147483647", "50");
    ErrorBoxProbe probe;
    Calculate();
    QCOMPARE(probe.Seen().text, QStringLiteral("Floating point overflow."));
    QVERIFY(MemoText().endsWith(QStringLiteral("\n8,73082323193653E307\n")));
    QVERIFY(!MemoText().contains(QStringLiteral("---")));
    SetFields("100", "5", "3");
  }

  // The longest run there is, with the shortest lines: the area fills up, the rest goes
  // nowhere, and the run ends normally and at once.
  void LongestRunFillsTheArea() {
    Clear();
    SetFields("100", "-100", "2147483647");
    ErrorBoxProbe probe;
    const forms_test::ProcessorClock clock;
    Calculate();
    QVERIFY2(clock.Elapsed() < 20000, qPrintable(QString::number(clock.Elapsed())));
    QVERIFY(!probe.Seen().shown);
    const QString text = MemoText();
    QVERIFY(text.size() > forms::TMemo::kCapacity - 2 && text.size() <= forms::TMemo::kCapacity);
    QVERIFY(text.startsWith(QStringLiteral("100\n0\n0\n")));
    QVERIFY(!text.contains(u'-'));
    QVERIFY(text.endsWith(QStringLiteral("\n0\n")));
    Clear();
    SetFields("100", "5", "3");
  }

  // A settings change between two runs: the lines already shown keep their mark.
  void DecimalMarkChangesBetweenRuns() {
    Clear();
    forms_test::ChangeUserLocale("C");
    Calculate();
    forms_test::ChangeUserLocale("de_DE.UTF-8");
    Calculate();
    QString dotted = kDefaultRun;
    dotted.replace(',', '.');
    QCOMPARE(MemoText(), dotted + "\n" + kDefaultRun + "\n");
  }

  void ClicksCopyTheModalResult() {
    Clear();
    QCOMPARE(Form1->ModalResult(), forms::mrNo);
    Calculate();
    QCOMPARE(Form1->ModalResult(), forms::mrOk);
    QVERIFY(Form1->isVisible());
  }

  // Last: closing the main window ends the loop.
  void ClosingEndsTheLoop() {
    QTimer::singleShot(0, Form1, [] { Form1->close(); });
    forms::Application->Run();
    QVERIFY(forms::Application->Terminated());
    QVERIFY(!Form1->isVisible());
  }
};

const forms_test::TestProgram forms_test::kTestProgram = kMainWindowProgram<Form1Test>;

#include "form1_test.moc"
