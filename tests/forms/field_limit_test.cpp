// An input field's length limit: an insertion that would make its text longer than the field
// takes is refused whole by every way in (a paste by key or menu, typing, a drop, an input
// method), the text and its selection staying as they were; one that fits goes in as it is,
// and the calculation reads it as it stands. A paste of any size is quick.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>

#include "calc/NumberText.h"
#include "forms/TEdit.h"
#include "tests/forms/ProcessorClock.h"
#include "tests/forms/QtTestMain.h"

namespace {

using forms::TEdit;

enum class Way { Paste, PasteKey, Typed, Dropped, InputMethod };

QString Zeros(qsizetype count) {
  return QString(count, u'0');
}

// Puts `text` into the field at its caret, over its selection, the way `way` does.
void Insert(TEdit& field, Way way, const QString& text) {
  switch (way) {
    case Way::Paste:  // the context menu's Paste
      QGuiApplication::clipboard()->setText(text);
      field.paste();
      break;
    case Way::PasteKey:
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
      break;
    case Way::Typed:
      QTest::keyClicks(&field, text);
      break;
    case Way::Dropped: {
      // Dropped right of the field's short text: at its end.
      QMimeData data;
      data.setText(text);
      const QPoint at(field.width() - 4, field.height() / 2);
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&field, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&field, &move);
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&field, &drop);
      break;
    }
    case Way::InputMethod: {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QCoreApplication::sendEvent(&field, &commit);
      break;
    }
  }
}

}  // namespace

Q_DECLARE_METATYPE(Way)

class FieldLimitTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> window_;
  TEdit* field_ = nullptr;  // the window's

 private slots:
  void init() {
    window_ = std::make_unique<QWidget>();
    field_ = new TEdit(window_.get());
    field_->setGeometry(10, 10, 65, 21);
    window_->show();
    field_->setFocus();
  }
  void cleanup() { window_.reset(); }

  void Insertion_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selected");  // the whole text, else the caret at its end
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("taken");
    const int limit = TEdit::kMaxLength;
    const QString full = Zeros(limit);
    QTest::newRow("paste over the selection") << Way::Paste << "100" << true << "5" << true;
    QTest::newRow("paste of the limit") << Way::Paste << "100" << true << full << true;
    QTest::newRow("paste one over") << Way::Paste << "100" << true << Zeros(limit + 1) << false;
    QTest::newRow("paste of a megabyte by key")
        << Way::PasteKey << "100" << true << Zeros(1 << 20) + "100" << false;
    QTest::newRow("paste at the caret up to the limit")
        << Way::Paste << Zeros(limit - 3) << false << "100" << true;
    QTest::newRow("paste at the caret past the limit")
        << Way::Paste << Zeros(limit - 3) << false << "1000" << false;
    QTest::newRow("typed into a full field") << Way::Typed << full << false << "5" << false;
    QTest::newRow("typed over a full field's selection")
        << Way::Typed << full << true << "5" << true;
    QTest::newRow("dropped past the limit")
        << Way::Dropped << "100" << false << Zeros(limit) << false;
    QTest::newRow("dropped") << Way::Dropped << "" << false << "42" << true;
    QTest::newRow("input method into a full field")
        << Way::InputMethod << full << false << "5" << false;
    QTest::newRow("input method") << Way::InputMethod << "10" << false << "5" << true;
  }
  void Insertion() {
    QFETCH(Way, way);
    QFETCH(QString, before);
    QFETCH(bool, selected);
    QFETCH(QString, inserted);
    QFETCH(bool, taken);
    field_->SetText(before.toStdString());
    if (selected) {
      field_->selectAll();
    } else {
      field_->end(false);
    }
    QSignalSpy refused(field_, &QLineEdit::inputRejected);
    Insert(*field_, way, inserted);
    const QString expected = taken ? (selected ? inserted : before + inserted) : before;
    QCOMPARE(field_->text().size(), expected.size());
    QCOMPARE(field_->text(), expected);
    QCOMPARE(refused.isEmpty(), taken);
    // A refused insertion leaves the selection as it was.
    if (!taken) QCOMPARE(field_->selectedText(), selected ? before : QString());
  }

  // Leading zeros up to the limit: the calculation reads the field's text as it stands.
  void LongRunOfZerosReadsAsTheNumber() {
    field_->SetText("5");
    field_->selectAll();
    Insert(*field_, Way::PasteKey, Zeros(TEdit::kMaxLength - 3) + "100");
    QCOMPARE(field_->Text().size(), std::size_t(TEdit::kMaxLength));
    QCOMPARE(calc::TextToInt(field_->Text()), 100);
  }

  // Set from the program, a text that the field cannot hold is an error, not a cut text.
  void SetTextRefusesALongerText() {
    field_->SetText("100");
    QVERIFY_THROWS_EXCEPTION(std::length_error,
                             field_->SetText(std::string(TEdit::kMaxLength + 1, '0')));
    QCOMPARE(field_->Text(), std::string("100"));
    // Counted in UTF-16 units: 512 Cyrillic letters fit, though they take 1024 bytes.
    const std::string cyrillic = QString(TEdit::kMaxLength, QChar(0x0436)).toStdString();
    field_->SetText(cyrillic);
    QCOMPARE(field_->Text(), cyrillic);
  }

  // Refused at once, however much the clipboard holds; the field then waits cheaply, as its
  // text is short.
  void HugePasteIsQuick() {
    field_->SetText("100");
    field_->selectAll();
    QGuiApplication::clipboard()->setText(Zeros(10 << 20) + "100");
    const forms_test::ProcessorClock clock;
    field_->paste();
    field_->repaint();
    QVERIFY2(clock.Elapsed() < 1000, qPrintable(QString::number(clock.Elapsed())));
    QCOMPARE(field_->text(), QStringLiteral("100"));
    QGuiApplication::clipboard()->clear();
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr,
                                                       &forms_test::RunEach<FieldLimitTest>};

#include "field_limit_test.moc"
