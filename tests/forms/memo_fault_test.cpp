// The output area when its widget runs short of memory while taking the held lines: a widget
// made to fail at a piece of its choice. Every line the widget took before the failure stays,
// the area is full from then on and the run goes on, and an error box says what went wrong in
// words of the program's own.
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "calc/Exceptions.h"
#include "calc/GrowthSchedule.h"
#include "forms/TApplication.h"
#include "forms/TBitBtn.h"
#include "forms/TForm.h"
#include "forms/TMemo.h"
#include "tests/forms/BareFormWithMemo.h"
#include "tests/forms/ErrorBoxProbe.h"
#include "tests/forms/ProcessorClock.h"
#include "tests/forms/QtTestMain.h"

namespace {

// An output area whose widget fails with std::bad_alloc at the insertion of one piece.
class FailingMemo final : public forms::TMemo {
 public:
  using TMemo::TMemo;

  int failAt = 0;                  // the piece, counted from 1, whose insertion fails; 0: none
  bool takesFailingPiece = false;  // the failing insertion puts its piece in before it throws
  int pieces = 0;                  // the insertions tried so far

 protected:
  void InsertPiece(QTextCursor& end, const QString& piece) override {
    ++pieces;
    if (pieces != failAt || takesFailingPiece) TMemo::InsertPiece(end, piece);
    if (pieces == failAt) throw std::bad_alloc();
  }
};

// A bare form with such an area and a button whose click runs a handler, as the window's do.
using FormWithFailingMemo = forms_test::BareFormWithMemo<FailingMemo>;

QString WidgetText(const forms::TMemo& memo) {
  return memo.document()->toPlainText();
}

QString Lines(const QString& line, qsizetype count) {
  return (line + u'\n').repeated(count);
}

// Ends a handler with the error a row names.
void Raise(const QString& error) {
  if (error == "overflow") throw calc::EOverflow("Floating point overflow");
  if (error == "out of memory") throw std::bad_alloc();
  if (error == "array too long") throw std::bad_array_new_length();
  if (error == "library") throw std::length_error("basic_string::_M_create");
}

}  // namespace

class MemoFaultTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<FormWithFailingMemo> window_;

 private slots:
  void init() { window_ = std::make_unique<FormWithFailingMemo>(); }
  void cleanup() { window_.reset(); }

  // One handler appends `count` lines, hands them over in the middle of its run (`midRun`,
  // as a long run's progress does) or at its end, appends three lines "5" after that middle,
  // and may end with an error. The widget fails at piece `failAt`.
  void LinesTakenBeforeTheFailureStay_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("midRun");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("takesFailingPiece");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("box");

    const qsizetype piece = forms::TMemo::kPieceLines;
    const int count = static_cast<int>(2 * piece + 100);  // three pieces of "100"
    const QString memo1 = QStringLiteral("Memo1\n");
    const QString fives = Lines("5", 3);
    const QString overflow = QStringLiteral("Floating point overflow.");
    const QString outOfMemory = QStringLiteral("Out of memory.");

    QTest::newRow("no failure") << memo1 << "100" << count << true << 0 << false << ""
                                << memo1 + Lines("100", count) + fives << "";
    QTest::newRow("first piece") << memo1 << "100" << count << true << 1 << false << "" << memo1
                                 << "";
    QTest::newRow("second piece") << memo1 << "100" << count << true << 2 << false << ""
                                  << memo1 + Lines("100", piece) << "";
    QTest::newRow("last piece") << memo1 << "100" << count << true << 3 << false << ""
                                << memo1 + Lines("100", 2 * piece) << "";
    QTest::newRow("piece taken, then the failure") << memo1 << "100" << count << true << 2 << true
                                                   << "" << memo1 + Lines("100", 2 * piece) << "";
    // The break that opens each line goes with the line before it.
    QTest::newRow("after typed text without a break") << "abc"
                                                      << "100" << count << true << 2 << false << ""
                                                      << "abc\n" + Lines("100", piece - 1) << "";
    // A line longer than a piece goes in whole or not at all.
    const QString longLine(forms::TMemo::kPieceCharacters + 10, u'7');
    QTest::newRow("lines longer than a piece")
        << memo1 << longLine << 2 << true << 2 << false << "" << memo1 + longLine + u'\n' << "";

    // The hand-over before the error box: the box opens over the lines the widget took.
    QTest::newRow("before the box") << memo1 << "100" << count << false << 2 << false << "overflow"
                                    << memo1 + Lines("100", piece) << overflow;
    QTest::newRow("error, no failure") << memo1 << "100" << count << false << 0 << false
                                       << "overflow" << memo1 + Lines("100", count) << overflow;

    // Errors that are none of the calculation's, in the program's own words.
    QTest::newRow("out of memory in the handler")
        << memo1 << "100" << 10 << false << 0 << false << "out of memory"
        << memo1 + Lines("100", 10) << outOfMemory;
    QTest::newRow("out of memory, and the widget full")
        << memo1 << "100" << count << false << 1 << false << "out of memory" << memo1
        << outOfMemory;
    QTest::newRow("array too long") << memo1 << "100" << 1 << false << 0 << false
                                    << "array too long" << memo1 + Lines("100", 1) << outOfMemory;
    QTest::newRow("the library's own error")
        << memo1 << "100" << 1 << false << 0 << false << "library" << memo1 + Lines("100", 1)
        << "An internal error stopped the command.";
  }
  void LinesTakenBeforeTheFailureStay() {
    QFETCH(QString, before);
    QFETCH(QString, line);
    QFETCH(int, count);
    QFETCH(bool, midRun);
    QFETCH(int, failAt);
    QFETCH(bool, takesFailingPiece);
    QFETCH(QString, error);
    QFETCH(QString, kept);
    QFETCH(QString, box);
    FailingMemo& memo = *window_->memo;
    memo.setPlainText(before);
    memo.failAt = failAt;
    memo.takesFailingPiece = takesFailingPiece;
    const std::string text = line.toStdString();

    ErrorBoxProbe probe;
    bool reachedTheEnd = false;
    window_->Run([&] {
      for (int i = 0; i < count; ++i) memo.AppendLine(text);
      if (midRun) {
        memo.Flush();
        for (int i = 0; i < 3; ++i) memo.AppendLine("5");
      }
      reachedTheEnd = true;
      Raise(error);
    });

    QVERIFY(reachedTheEnd);
    QCOMPARE(WidgetText(memo), kept);
    QCOMPARE(memo.textCursor().position(), static_cast<int>(kept.size()));
    QCOMPARE(probe.Seen().shown, !box.isEmpty());
    QCOMPARE(probe.Seen().text, box);
    if (failAt == 0) return;
    // No piece is tried once one failed, and the full area takes nothing more ...
    QCOMPARE(memo.pieces, failAt);
    QVERIFY(!memo.Fits(0));
    window_->Run([&] { memo.AppendLine("1"); });
    QCOMPARE(WidgetText(memo), kept);
    // ... until it is cleared.
    memo.Clear();
    QVERIFY(memo.Fits(static_cast<std::size_t>(forms::TMemo::kCapacity - 1)));
    window_->Run([&] { memo.AppendLine("1"); });
    QCOMPARE(WidgetText(memo), QStringLiteral("1\n"));
  }

  // A schedule that repeats its amount for ever runs on when its area's widget fails: the
  // area counts as full, so the periods left are skipped and the run ends at once, with the
  // lines taken so far and no message.
  void ScheduleEndsPromptlyOnAFullWidget() {
    FailingMemo& memo = *window_->memo;
    memo.AppendLine("Memo1");
    memo.pieces = 0;
    memo.failAt = 3;
    ErrorBoxProbe probe;
    const forms_test::ProcessorClock clock;
    window_->Run([&] { calc::GrowthSchedule("100", "0", "2147483647", memo); });
    QVERIFY2(clock.Elapsed() < 20000, qPrintable(QString::number(clock.Elapsed())));
    QVERIFY(!probe.Seen().shown);
    QCOMPARE(memo.pieces, 3);
    QVERIFY(!memo.Fits(0));
    // Whole lines "100" after "Memo1", two pieces of them, however the run's progress cut them.
    const QString text = WidgetText(memo);
    QVERIFY(text.startsWith(QStringLiteral("Memo1\n")));
    const qsizetype lines = text.count(u'\n') - 1;
    QVERIFY2(lines >= 2 && lines <= 2 * forms::TMemo::kPieceLines,
             qPrintable(QString::number(lines)));
    QCOMPARE(text, QStringLiteral("Memo1\n") + Lines("100", lines));
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr,
                                                       &forms_test::RunEach<MemoFaultTest>};

#include "memo_fault_test.moc"
