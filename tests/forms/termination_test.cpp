// The system's requests to end close the main form as its close box does, but only once the
// event loop takes them: never while a handler runs, however long it shows progress, and at
// once while an error box is open, which closes with it. The requests are the system's own
// (TerminationRequests.h).
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "calc/GrowthSchedule.h"
#include "forms/HandlerRun.h"
#include "forms/TApplication.h"
#include "forms/TBitBtn.h"
#include "forms/TForm.h"
#include "forms/TMemo.h"
#include "tests/forms/PacedLines.h"
#include "tests/forms/QtTestMain.h"
#include "tests/forms/TerminationRequests.h"

namespace {

// The main form: a button whose handler the test sets and an output area, and a count of the
// close events it gets.
class MainForm final : public forms::TForm {
 public:
  explicit MainForm(forms::TApplication* owner)
      : TForm(owner),
        memo(new forms::TMemo(ClientArea())),
        button(new forms::TBitBtn(ClientArea())) {
    memo->setGeometry(0, 0, 377, 353);
    resize(400, 400);
  }

  forms::TMemo* memo;  // both belong to the form
  forms::TBitBtn* button;
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    TForm::closeEvent(event);
  }
};

MainForm* form = nullptr;

// The request that a session's end makes.
void RequestTheEnd() {
  forms_test::TerminationRequests().front().make();
}

bool ErrorBoxShown() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible()) return true;
  }
  return false;
}

}  // namespace

class TerminationTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
  }

  // First: once the program is asked to end, an error box opened later would close at once.
  void RequestWithAnErrorBoxOpenClosesBoth() {
    bool boxSeen = false;
    QTimer::singleShot(0, [&] {
      boxSeen = ErrorBoxShown();
      RequestTheEnd();
    });
    // Should the request be lost, the box closes after a while and the checks below fail.
    QTimer::singleShot(5000, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    form->button->OnClick = [](QObject*) { throw std::runtime_error("failed"); };
    form->button->Click();
    QVERIFY(boxSeen);
    QVERIFY(!ErrorBoxShown());
    QCOMPARE(form->closes, 1);
    QVERIFY(!form->isVisible());
    QVERIFY(forms::Application->Terminated());
  }

  // A long run that shows its progress, with the request made at its start: the form is
  // still open when the handler ends and closes after. The run's lines come on the test's own
  // clock for three progress intervals, then the longest schedule follows.
  void RequestDuringAHandlerWaitsForItsEnd() {
    const int closesBefore = form->closes;
    int closesAtTheEnd = -1;
    bool visibleAtTheEnd = false;
    bool progressShown = false;
    QElapsedTimer clock;
    clock.start();
    form->button->OnClick = [&](QObject*) {
      RequestTheEnd();
      forms_test::AppendLinesFor(*form->memo, clock, 3 * forms::HandlerRun::kProgressInterval,
                                 "100");
      progressShown = forms_test::BusyPointer();
      calc::GrowthSchedule("100", "-100", "2147483647", *form->memo);
      closesAtTheEnd = form->closes;
      visibleAtTheEnd = form->isVisible();
    };
    form->button->Click();
    QVERIFY(progressShown);
    QCOMPARE(closesAtTheEnd, closesBefore);
    QVERIFY(visibleAtTheEnd);
    QTRY_COMPARE(form->closes, closesBefore + 1);
    QVERIFY(!form->isVisible());
  }

  void EachRequestClosesTheMainForm_data() {
    QTest::addColumn<int>("kind");
    const auto requests = forms_test::TerminationRequests();
    for (std::size_t kind = 0; kind < requests.size(); ++kind) {
      QTest::newRow(requests[kind].name) << static_cast<int>(kind);
    }
  }
  void EachRequestClosesTheMainForm() {
    QFETCH(int, kind);
    const forms_test::TerminationRequest& request = forms_test::TerminationRequests()[kind];
    const int closesBefore = form->closes;
    request.make();
    QTRY_COMPARE(form->closes, closesBefore + 1);
    QVERIFY(!form->isVisible());
    // Many requests before the loop takes them close it once.
    form->show();
    for (int i = 0; i < 3; ++i) request.make();
    QTRY_COMPARE(form->closes, closesBefore + 2);
    QTest::qWait(50);
    QCOMPARE(form->closes, closesBefore + 2);
  }
};

namespace {

int RunOnMainForm(int argc, char** argv) {
  forms::Application->CreateForm(form);
  // QtTest would take a request that comes as a signal for a crash of the test and trace it.
  char noCrashHandler[] = "-nocrashhandler";
  std::vector<char*> arguments(argv, argv + argc);
  arguments.insert(arguments.begin() + 1, noCrashHandler);
  return forms_test::RunEach<TerminationTest>(static_cast<int>(arguments.size()), arguments.data());
}

}  // namespace

const forms_test::TestProgram forms_test::kTestProgram{"C.UTF-8", &RunOnMainForm};

#include "termination_test.moc"
