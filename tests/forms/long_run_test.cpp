// The output area during a command handler: the lines held back by the handlers' run and
// handed to the widget in one insertion when the handler ends, before its error is reported,
// or when the text is read; the room it reports; and a long run's progress, shown every so
// often with the busy pointer.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calc/GrowthSchedule.h"
#include "forms/TApplication.h"
#include "forms/TBitBtn.h"
#include "forms/TForm.h"
#include "forms/TMemo.h"
#include "tests/forms/BareFormWithMemo.h"
#include "tests/forms/PacedLines.h"
#include "tests/forms/QtTestMain.h"

namespace {

QString WidgetText(const forms::TMemo& memo) {
  return memo.document()->toPlainText();
}

// The room the area tells: one more than the longest line that fits.
qsizetype RoomOf(const forms::TMemo& memo) {
  qsizetype room = 0;
  while (memo.Fits(static_cast<std::size_t>(room))) ++room;
  return room;
}

using FormWithMemo = forms_test::BareFormWithMemo<>;
using forms_test::BusyPointer;

}  // namespace

class LongRunTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<FormWithMemo> window_;
  forms::TMemo* memo_ = nullptr;  // the window's

  template <typename Handler>
  void Run(Handler&& handler) {
    window_->Run(std::forward<Handler>(handler));
  }

 private slots:
  void init() {
    window_ = std::make_unique<FormWithMemo>();
    memo_ = window_->memo;
  }
  void cleanup() {
    window_.reset();
    forms::Application->ReplaceExceptionShower({});
  }

  // The rule applies to the text as it will be, held lines included; the widget gets them
  // all at once when the handler ends.
  void HeldLinesFollowTheAppendRule_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty area") << "" << QStringList{"100", "105"} << "100\n105\n";
    QTest::newRow("typed, no break") << "abc" << QStringList{"100", "", ""} << "abc\n100\n\n";
    QTest::newRow("empty lines") << "x" << QStringList{"", "", "y"} << "x\n\ny\n";
    QTest::newRow("Cyrillic") << "" << QStringList{"1 увеличилась в 1 раз", ""}
                              << "1 увеличилась в 1 раз\n\n";
  }
  void HeldLinesFollowTheAppendRule() {
    QFETCH(QString, before);
    QFETCH(QStringList, lines);
    QFETCH(QString, after);
    memo_->setPlainText(before);
    int insertions = 0;
    connect(memo_->document(), &QTextDocument::contentsChange, this, [&] { ++insertions; });
    Run([&] {
      for (const QString& line : lines) memo_->AppendLine(line.toStdString());
      QCOMPARE(WidgetText(*memo_), before);  // not yet handed over
    });
    QCOMPARE(insertions, 1);
    QCOMPARE(WidgetText(*memo_), after);
    QCOMPARE(memo_->textCursor().position(), static_cast<int>(after.size()));
  }

  // Reading the text hands the held lines over; clearing drops them.
  void ReadingAndClearingWhileLinesAreHeld() {
    Run([&] {
      memo_->AppendLine("1");
      QCOMPARE(memo_->Text(), std::string("1\n"));
      memo_->AppendLine("2");
      memo_->Clear();
      memo_->AppendLine("3");
      memo_->Flush();
      QCOMPARE(WidgetText(*memo_), QStringLiteral("3\n"));
      memo_->AppendLine("4");
    });
    QCOMPARE(WidgetText(*memo_), QStringLiteral("3\n4\n"));
  }

  // The lines are held by the run, whatever form the area is on, and handed over when it
  // ends. An area that goes away while its lines are held is left out then.
  void EveryAreaHoldsItsLinesDuringTheRun() {
    FormWithMemo other;
    forms::TMemo loose(nullptr);
    QPointer<forms::TMemo> goes = new forms::TMemo(window_->form.ClientArea());
    Run([&] {
      memo_->AppendLine("held");
      other.memo->AppendLine("held too");
      loose.AppendLine("held too");
      goes->AppendLine("held");
      QCOMPARE(WidgetText(*goes), QString());
      delete goes.data();
      QCOMPARE(WidgetText(*memo_), QString());
      QCOMPARE(WidgetText(*other.memo), QString());
      QCOMPARE(WidgetText(loose), QString());
    });
    QCOMPARE(WidgetText(*memo_), QStringLiteral("held\n"));
    QCOMPARE(WidgetText(*other.memo), QStringLiteral("held too\n"));
    QCOMPARE(WidgetText(loose), QStringLiteral("held too\n"));
    QVERIFY(goes.isNull());
    // Outside a run each line goes in at once.
    loose.AppendLine("at once");
    QCOMPARE(WidgetText(loose), QStringLiteral("held too\nat once\n"));
  }

  // Held lines count against the capacity: each line is judged on its own and the room
  // left is told.
  void RoomAndCapacityWhileLinesAreHeld() {
    FormWithMemo window(20);
    forms::TMemo& small = *window.memo;
    QCOMPARE(RoomOf(small), qsizetype{20});
    std::vector<qsizetype> rooms;
    window.Run([&] {
      for (const char* line : {"12345678", "123456789012", "1234567890", "", "x"}) {
        small.AppendLine(line);
        rooms.push_back(RoomOf(small));
      }
    });
    QCOMPARE(rooms, (std::vector<qsizetype>{11, 11, 0, 0, 0}));
    QCOMPARE(small.Text(), std::string("12345678\n1234567890\n"));
    // Text the user typed past the capacity leaves no room.
    small.setPlainText(QString(30, u'a'));
    QCOMPARE(RoomOf(small), qsizetype{0});
    small.AppendLine("1");
    QCOMPARE(RoomOf(small), qsizetype{0});
    QCOMPARE(small.Text(), std::string(30, 'a'));
  }

  // The room follows every change of the text, not only the lines appended: once the area
  // is emptied or edited, a schedule's lines go in again.
  void RoomFollowsEveryChangeOfTheText() {
    FormWithMemo window(20);
    forms::TMemo& small = *window.memo;
    small.AppendLine(std::string(19, 'a'));
    QCOMPARE(RoomOf(small), qsizetype{0});
    small.Clear();
    QCOMPARE(RoomOf(small), qsizetype{20});
    small.setPlainText(QStringLiteral("abc"));
    QCOMPARE(RoomOf(small), qsizetype{17});
    QTest::keyClicks(&small, QStringLiteral("xy"));
    QCOMPARE(RoomOf(small), qsizetype{15});
    // Held lines that Clear drops from an empty text.
    small.Clear();
    window.Run([&] {
      small.AppendLine("12345");
      small.Clear();
      QCOMPARE(RoomOf(small), qsizetype{20});
    });

    // A full area that the user empties takes the period lines again.
    small.AppendLine(std::string(19, 'a'));
    small.selectAll();
    QTest::keyClick(&small, Qt::Key_Delete);
    QCOMPARE(small.Text(), std::string());
    window.Run([&] { calc::GrowthSchedule("100", "5", "1", small); });
    // 20 characters; the summary line and the empty line no longer fit.
    QCOMPARE(small.Text(), std::string("100\n---------------\n"));
  }

  // An error leaves the handler: its lines are in the widget and the pointer is back before
  // the error is reported.
  void LinesAreHandedOverBeforeTheErrorIsReported() {
    QString shownAtReport;
    bool busyAtReport = true;
    forms::Application->ReplaceExceptionShower([&](const std::exception&) {
      shownAtReport = WidgetText(*memo_);
      busyAtReport = BusyPointer();
    });
    QElapsedTimer clock;
    clock.start();
    Run([&] {
      forms_test::AppendLinesFor(*memo_, clock, forms::HandlerRun::kProgressInterval, "0");
      QVERIFY(BusyPointer());
      throw std::runtime_error("boom");
    });
    QVERIFY(shownAtReport.endsWith(QStringLiteral("0\n0\n")));
    QVERIFY(!busyAtReport);
    QVERIFY(!BusyPointer());
  }

  // A run that goes on shows what it has appended at least every 100 ms, scrolled to the
  // end, with the busy pointer, and never sooner; a short one shows nothing until it ends.
  // The run goes on until its fourth show. Each show is timed by the line that brought it,
  // from the line's start to its end, on the test's clock, started before the run's: the run
  // restarts its own within one such line and the next show is due 100 ms later, so the next
  // line's end is at least 100 ms after this line's start on any machine, and its start well
  // within 250 ms of this line's end, unless the machine stops the test for 150 ms.
  void LongRunShowsItsProgress() {
    window_->form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window_->form));
    struct Show {
      qint64 lineBegan;  // in ms of the test's clock
      qint64 lineEnded;
    };
    std::vector<Show> shows;
    bool scrolledToTheEnd = true;
    bool busyWhileShown = true;
    QElapsedTimer clock;
    clock.start();
    Run([&] {
      int lastCount = memo_->document()->characterCount();
      qint64 lineBegan = 0;
      forms_test::AppendLinesUntil(*memo_, clock, "100", [&] {
        if (memo_->document()->characterCount() != lastCount) {
          lastCount = memo_->document()->characterCount();
          shows.push_back({lineBegan, clock.elapsed()});
          // The caret, at the end, is in view.
          scrolledToTheEnd = scrolledToTheEnd && memo_->verticalScrollBar()->value() > 0 &&
                             memo_->viewport()->rect().contains(memo_->cursorRect());
          busyWhileShown = busyWhileShown && BusyPointer();
        }
        lineBegan = clock.elapsed();
        return shows.size() == 4;
      });
    });
    QVERIFY(!BusyPointer());
    QVERIFY2(shows.size() == 4, qPrintable(QString::number(shows.size())));
    const qint64 interval = forms::HandlerRun::kProgressInterval.count();
    QVERIFY(shows.front().lineEnded >= interval);
    for (std::size_t i = 1; i < shows.size(); ++i) {
      QVERIFY(shows[i].lineEnded - shows[i - 1].lineBegan >= interval);
      QVERIFY(shows[i].lineBegan - shows[i - 1].lineEnded < 250);
    }
    QVERIFY(scrolledToTheEnd);
    QVERIFY(busyWhileShown);

    // A short run: however busy the machine, one shorter than the interval by the test's
    // clock shows nothing.
    bool shownEarly = false;
    clock.start();
    Run([&] {
      const int count = memo_->document()->characterCount();
      for (int i = 0; i < 1000; ++i) memo_->AppendLine("5");
      shownEarly = memo_->document()->characterCount() != count || BusyPointer();
    });
    QVERIFY(!shownEarly || clock.elapsed() >= interval);
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr, &RunEach<LongRunTest>};

#include "long_run_test.moc"
