// The error box on the screen: however long or tall its message, the box with its frame lies
// in the screen's available area with its OK button in view, and a text without breaks wraps.
// The text the user typed is isolated, so that nothing in it turns the program's own words
// around, and the message is otherwise kept.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <string>

#include "calc/Exceptions.h"
#include "calc/NumberText.h"
#include "forms/TApplication.h"
#include "tests/forms/QtTestMain.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kIsolate = 0x2068;  // first strong isolate
constexpr char16_t kEnd = 0x2069;      // pop directional isolate
const QString kRest = QStringLiteral("' is not a valid integer value.");

struct SeenBox {
  bool shown = false;
  QString text;
  QRect area;         // the screen's available area
  QRect outer;        // the box with its frame, on the screen
  QRect ok;           // the OK button, on the screen
  QRect label;        // the label of the text, on the screen
  int inkHeight = 0;  // of the rows that show text
  int lineSpacing = 0;
};

QLabel* TextLabel(const QMessageBox& box) {
  for (QLabel* label : box.findChildren<QLabel*>()) {
    if (label->pixmap().isNull() && label->text() == box.text()) return label;
  }
  return nullptr;
}

// The height of the rows of the label that show text, from the highest to the lowest.
int InkHeight(QLabel& label) {
  const QImage image = label.grab().toImage();
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  const auto inked = [&](int y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) return true;
    }
    return false;
  };
  int top = 0;
  while (top < image.height() && !inked(top)) ++top;
  int bottom = image.height();
  while (bottom > top && !inked(bottom - 1)) --bottom;
  return bottom - top;
}

QRect OnScreen(const QWidget& widget) {
  return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// Shows `error` through the application's error report, looks at the box that opens and
// closes it with its OK button.
SeenBox Show(const std::exception& error) {
  SeenBox seen;
  QTimer look;
  look.setInterval(5);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    look.stop();
    seen.shown = true;
    seen.text = box->text();
    seen.area = box->screen()->availableGeometry();
    seen.outer = box->frameGeometry();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    seen.ok = ok->isVisible() ? OnScreen(*ok) : QRect();
    if (QLabel* label = TextLabel(*box)) {
      seen.label = OnScreen(*label);
      seen.inkHeight = InkHeight(*label);
      seen.lineSpacing = label->fontMetrics().lineSpacing();
    }
    ok->click();
  });
  look.start();
  forms::Application->ShowException(error);
  return seen;
}

SeenBox ShowRejected(const QString& typed) {
  try {
    calc::TextToInt(typed.toStdString());
  } catch (const calc::EConvertError& error) {
    return Show(error);
  }
  return {};
}

// Laid out in one line of the given direction, the program's words from the closing quote
// mark on stand right of everything before them, each character right of the one before.
bool RestReadsInOrder(const QString& text, qsizetype restStart, Qt::LayoutDirection direction) {
  QTextLayout layout(text, QApplication::font());
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  qreal before = -1e9;
  for (qsizetype i = 0; i < restStart; ++i) before = std::max(before, line.cursorToX(int(i)));
  qreal previous = line.cursorToX(int(restStart));
  if (previous < before) return false;
  for (qsizetype i = restStart + 1; i <= text.size(); ++i) {
    const qreal x = line.cursorToX(int(i));
    if (x <= previous) return false;
    previous = x;
  }
  return true;
}

// The last paragraph of `text`, where the program's words are, and where they start in it.
bool LastParagraphReadsInOrder(const QString& text, Qt::LayoutDirection direction) {
  const qsizetype start = text.lastIndexOf(u'\n') + 1;
  const QString paragraph = text.mid(start);
  return RestReadsInOrder(paragraph, paragraph.size() - kRest.size(), direction);
}

}  // namespace

class ErrorBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void FitsTheScreen_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("wraps");  // shows more than one line of text
    QString words;
    for (int i = 0; i < 400; ++i) words += QStringLiteral("word ");
    QString lines;
    for (int i = 0; i < 600; ++i) lines += QStringLiteral("line\n");
    QTest::newRow("short") << "'abc' is not a valid integer value" << false;
    QTest::newRow("2000 characters without a break") << QString(2000, u'x') << true;
    QTest::newRow("a megabyte without a break") << QString(1 << 20, u'x') << true;
    QTest::newRow("Cyrillic without a break") << QString(1500, QChar(0x0436)) << true;
    QTest::newRow("words") << words << true;
    QTest::newRow("600 lines") << lines << true;
  }
  void FitsTheScreen() {
    QFETCH(QString, message);
    QFETCH(bool, wraps);
    const SeenBox box = Show(calc::EOverflow(message.toStdString()));
    QVERIFY(box.shown);
    QVERIFY2(box.area.contains(box.outer), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(box.outer.x())
                                                          .arg(box.outer.y())
                                                          .arg(box.outer.width())
                                                          .arg(box.outer.height())));
    QVERIFY(!box.ok.isEmpty());
    QVERIFY(box.outer.contains(box.ok));
    QVERIFY(box.outer.contains(box.label));
    // The text stays clear of the button row.
    QVERIFY(box.label.bottom() < box.ok.top());
    QVERIFY(box.inkHeight > 0);
    QCOMPARE(box.inkHeight > box.lineSpacing, wraps);
  }

  // The echoed text, as the box shows it between the quote marks, for texts that the
  // calculation rejects.
  void IsolatesTheEchoedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const QString open(kIsolate);
    const QString end(kEnd);
    QTest::newRow("plain") << "abc"
                           << "abc";
    QTest::newRow("markup") << "<b>x</b>"
                            << "<b>x</b>";
    QTest::newRow("Cyrillic") << "сто"
                              << "сто";
    QTest::newRow("right-to-left override") << u"\u202E001"_s << open + u"\u202E001"_s + end;
    QTest::newRow("right-to-left embedding") << u"\u202Babc"_s << open + u"\u202Babc"_s + end;
    QTest::newRow("Hebrew") << u"\u05E9\u05DC\u05D5\u05DD"_s
                            << open + u"\u05E9\u05DC\u05D5\u05DD"_s + end;
    QTest::newRow("Arabic digits") << u"\u0661\u0662"_s << open + u"\u0661\u0662"_s + end;
    QTest::newRow("right-to-left mark") << u"1\u200F"_s << open + u"1\u200F"_s + end;
    QTest::newRow("isolate left open") << u"\u2067abc"_s << open + u"\u2067abc"_s + end + end;
    QTest::newRow("end of an isolate never opened")
        << u"\u2069\u202Eabc"_s << open + open + u"\u2069\u202Eabc"_s + end;
    QTest::newRow("a paragraph each")
        << u"\u05D0\n\u202Eb"_s << open + u"\u05D0"_s + end + '\n' + open + u"\u202Eb"_s + end;
    QTest::newRow("quote mark") << u"'\u202E"_s << open + u"'\u202E"_s + end;
  }
  void IsolatesTheEchoedText() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const SeenBox box = ShowRejected(typed);
    QVERIFY(box.shown);
    QCOMPARE(box.text, '\'' + shown + kRest);
    QVERIFY(LastParagraphReadsInOrder(box.text, Qt::LeftToRight));
    QVERIFY(LastParagraphReadsInOrder(box.text, Qt::LayoutDirectionAuto));
  }

  // What the isolates are for: without them the override turns the program's words around.
  void OverrideWithoutIsolatesTurnsTheWordsAround() {
    QVERIFY(!LastParagraphReadsInOrder(u"'\u202E001"_s + kRest, Qt::LeftToRight));
    QVERIFY(!LastParagraphReadsInOrder(u"'\u2069\u202Eabc"_s + kRest, Qt::LeftToRight));
  }

  // An error made from a message alone, without the rejected text, is shown as it is.
  void MessageAloneIsKept() {
    const QString message = u"'\u202E001' is not a valid integer value"_s;
    const SeenBox box = Show(calc::EConvertError(message.toStdString()));
    QCOMPARE(box.text, message + '.');
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr, &forms_test::RunEach<ErrorBoxTest>};

#include "error_box_test.moc"
