// The controls of the form layer: the output area's append rule, clearing and capacity, the
// button kinds and the caption rule, the click, the button face, labels and input fields.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Appearance.h"
#include "forms/TApplication.h"
#include "forms/TBitBtn.h"
#include "forms/TEdit.h"
#include "forms/TForm.h"
#include "forms/TLabel.h"
#include "forms/TMemo.h"
#include "tests/forms/ErrorBoxProbe.h"
#include "tests/forms/QtTestMain.h"
#include "tests/forms/StoredLayout.h"

namespace {

using Lines = std::vector<std::string_view>;

const forms::FormLayout kLayout{
    "TControlsForm",
    {{"Left", 0}, {"Top", 0}, {"Width", 500}, {"Height", 400}, {"Caption", "Controls"}},
    {
        {"Label1",
         "TLabel",
         {{"Left", 8}, {"Top", 8}, {"Width", 3}, {"Height", 3}, {"Caption", "<b>x</b>"}}},
        {"Edit1",
         "TEdit",
         {{"Left", 8},
          {"Top", 40},
          {"Width", 65},
          {"Height", 40},
          {"TabOrder", 0},
          {"Text", "100"}}},
        {"Memo1",
         "TMemo",
         {{"Left", 200},
          {"Top", 8},
          {"Width", 200},
          {"Height", 120},
          {"TabOrder", 1},
          {"Lines", Lines{"Memo1"}},
          {"ScrollBars", "ssVertical"}}},
        // No caption stored: the kind gives it.
        {"BitBtn1",
         "TBitBtn",
         {{"Left", 8},
          {"Top", 100},
          {"Width", 161},
          {"Height", 73},
          {"TabOrder", 2},
          {"OnClick", "BitBtn1Click"},
          {"Kind", "bkOK"}}},
        {"BitBtn2",
         "TBitBtn",
         {{"Left", 200},
          {"Top", 200},
          {"Width", 200},
          {"Height", 25},
          {"TabOrder", 3},
          {"Caption", "&Очистить"},
          {"OnClick", "BitBtn2Click"},
          {"Kind", "bkNo"}}},
    }};

// A form with the controls under test; its handlers run whatever the test puts in them.
class TControlsForm : public forms::TForm {
 public:
  TControlsForm() : forms::TForm(forms::Application) { InitializeFromLayout(kLayout); }

  std::map<std::string, forms::TNotifyEvent, std::less<>> handlers;

 protected:
  forms::TNotifyEvent FindMethod(std::string_view name) override {
    if (name != "BitBtn1Click" && name != "BitBtn2Click") return TForm::FindMethod(name);
    return [this, name = std::string(name)](QObject* sender) {
      if (auto handler = handlers.find(name); handler != handlers.end()) handler->second(sender);
    };
  }
};

const QColor kOlive(128, 128, 0);
const QColor kLightGreen(0, 255, 0);  // only the check mark's upper edges have it

// The points of `image` in `colour`.
std::vector<QPoint> PixelsOf(const QImage& image, const QColor& colour) {
  std::vector<QPoint> points;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).rgb() == colour.rgb()) points.emplace_back(x, y);
    }
  }
  return points;
}

QImage Face(forms::TBitBtn& button) {
  return button.grab().toImage();
}

// The font data of `face` with the family and full names given in place as `family`, which
// must be no longer than them; empty where the data is no TrueType font that names them.
// The table checksums are left as they were: no font reader checks them.
QByteArray RenamedFont(QByteArray face, const QString& family) {
  const auto u16 = [&](qsizetype at) {
    return at + 2 <= face.size() ? (uchar(face[at]) << 8) | uchar(face[at + 1]) : -1;
  };
  const auto u32 = [&](qsizetype at) { return (qint64(u16(at)) << 16) | u16(at + 2); };
  const auto put16 = [&](qsizetype at, int value) {
    face[at] = char(value >> 8);
    face[at + 1] = char(value);
  };
  constexpr int kFamilyName = 1, kFullName = 4, kTypographicFamily = 16;
  constexpr int kMacintosh = 1;
  int renamed = 0;
  for (int table = 0; table < u16(4); ++table) {
    const qsizetype entry = 12 + 16 * table;
    if (face.mid(entry, 4) != "name") continue;
    const qsizetype names = u32(entry + 8);
    const qsizetype strings = names + u16(names + 4);
    for (int record = 0; record < u16(names + 2); ++record) {
      const qsizetype at = names + 6 + 12 * record;
      const int nameId = u16(at + 6);
      if (nameId != kFamilyName && nameId != kFullName && nameId != kTypographicFamily) continue;
      // Macintosh names in one byte a character, the others in UTF-16, high byte first.
      QByteArray text;
      for (const QChar c : family) {
        if (u16(at) != kMacintosh) text += char(c.unicode() >> 8);
        text += char(c.unicode());
      }
      const qsizetype offset = strings + u16(at + 10);
      if (text.size() > u16(at + 8) || offset + text.size() > face.size()) return {};
      face.replace(offset, text.size(), text);
      put16(at + 8, int(text.size()));
      ++renamed;
    }
  }
  return renamed > 0 ? face : QByteArray();
}

}  // namespace

class ControlsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TControlsForm> form_;
  forms::TLabel* label_ = nullptr;
  forms::TEdit* edit_ = nullptr;
  forms::TMemo* memo_ = nullptr;
  forms::TBitBtn* ok_ = nullptr;
  forms::TBitBtn* no_ = nullptr;

 private slots:
  void init() {
    form_ = std::make_unique<TControlsForm>();
    label_ = form_->FindComponent<forms::TLabel>("Label1");
    edit_ = form_->FindComponent<forms::TEdit>("Edit1");
    memo_ = form_->FindComponent<forms::TMemo>("Memo1");
    ok_ = form_->FindComponent<forms::TBitBtn>("BitBtn1");
    no_ = form_->FindComponent<forms::TBitBtn>("BitBtn2");
  }
  void cleanup() { form_.reset(); }

  // The stored line goes in by the append rule, so the area starts with a closed line.
  void MemoStartsWithItsStoredLine() {
    QCOMPARE(memo_->Text(), std::string("Memo1\n"));
    QCOMPARE(memo_->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!memo_->isReadOnly());
  }

  void AppendRule_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty area") << ""
                                << "100"
                                << "100\n";
    QTest::newRow("after the stored line") << "Memo1\n"
                                           << "100"
                                           << "Memo1\n100\n";
    QTest::newRow("typed text without a break") << "abc"
                                                << "100"
                                                << "abc\n100";
    QTest::newRow("empty line after a break") << "x\n"
                                              << ""
                                              << "x\n\n";
    QTest::newRow("empty line after no break") << "x"
                                               << ""
                                               << "x\n";
    QTest::newRow("empty line into an empty area") << ""
                                                   << ""
                                                   << "\n";
    QTest::newRow("break inside the text only") << "a\nb"
                                                << "c"
                                                << "a\nb\nc";
    QTest::newRow("Cyrillic and a no-break space")
        << "Memo1\n"
        << "115,7625 увеличилась в 1,157625\u00a0раз"
        << "Memo1\n115,7625 увеличилась в 1,157625\u00a0раз\n";
  }
  // Each case starts with the caret at the very beginning: the line still goes at the end.
  void AppendRule() {
    QFETCH(QString, before);
    QFETCH(QString, line);
    QFETCH(QString, after);
    memo_->setPlainText(before);
    memo_->moveCursor(QTextCursor::Start);
    memo_->AppendLine(line.toStdString());
    QCOMPARE(QString::fromStdString(memo_->Text()), after);
  }

  // Two schedules in a row: the second follows the first one's empty line directly.
  void RunsOfLinesFollowEachOther() {
    for (int run = 0; run < 2; ++run) {
      for (const char* line : {"100", "---------------", ""}) memo_->AppendLine(line);
    }
    QCOMPARE(memo_->Text(), std::string("Memo1\n100\n---------------\n\n100\n---------------\n\n"));
  }

  void AppendDropsTheSelectionAndLeavesTheCaretAfterTheLine() {
    memo_->setPlainText("first\nsecond\n");
    QTextCursor selection = memo_->textCursor();
    selection.setPosition(0);
    selection.setPosition(5, QTextCursor::KeepAnchor);  // "first"
    memo_->setTextCursor(selection);
    memo_->AppendLine("third");
    QCOMPARE(memo_->Text(), std::string("first\nsecond\nthird\n"));
    QVERIFY(!memo_->textCursor().hasSelection());
    QCOMPARE(memo_->textCursor().position(), static_cast<int>(memo_->toPlainText().size()));
  }

  void AppendScrollsTheNewLineIntoView() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    for (int i = 0; i < 200; ++i) memo_->AppendLine("line " + std::to_string(i));
    QScrollBar* bar = memo_->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(0);
    memo_->moveCursor(QTextCursor::Start);
    memo_->AppendLine("last");
    QVERIFY(bar->value() > 0);
    QVERIFY(memo_->viewport()->rect().contains(memo_->cursorRect()));
  }

  void ClearEmptiesEverything() {
    memo_->AppendLine("abc");
    memo_->Clear();
    QCOMPARE(memo_->Text(), std::string());
    memo_->AppendLine("100");
    QCOMPARE(memo_->Text(), std::string("100\n"));
  }

  // A line that would not fit is dropped whole and silently; each later line is judged on
  // its own, so a shorter one still goes in, up to the last character.
  void CapacityDropsWhatDoesNotFit() {
    const qsizetype room = 9;
    QString filling;
    filling.reserve(forms::TMemo::kCapacity);
    while (filling.size() < forms::TMemo::kCapacity - room - 100) {
      filling += QString(99, u'a') + u'\n';
    }
    filling += QString(forms::TMemo::kCapacity - room - filling.size() - 1, u'b') + u'\n';
    memo_->setPlainText(filling);
    QCOMPARE(memo_->toPlainText().size(), forms::TMemo::kCapacity - room);

    memo_->AppendLine("123456789");  // 10 characters with its break: dropped
    memo_->AppendLine("1234567");    // 8: fits
    memo_->AppendLine("");           // 1: fills the area exactly
    memo_->AppendLine("");           // no room for a break
    memo_->AppendLine("x");
    const QString text = memo_->toPlainText();
    QCOMPARE(text.size(), forms::TMemo::kCapacity);
    QVERIFY(text.endsWith(QStringLiteral("b\n1234567\n\n")));
  }

  void KindsDuringTheBuild_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("modalResult");
    // BitBtn1 stores no caption and gets the kind's; BitBtn2 keeps its stored one.
    QTest::newRow("bkOK") << "BitBtn1"
                          << "OK" << true << false << forms::mrOk;
    QTest::newRow("bkNo") << "BitBtn2"
                          << "&Очистить" << false << true << forms::mrNo;
  }
  void KindsDuringTheBuild() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(bool, isDefault);
    QFETCH(bool, cancel);
    QFETCH(int, modalResult);
    const auto* control = form_->FindComponent<forms::TBitBtn>(button.toStdString());
    QCOMPARE(QString::fromStdString(control->Caption()), caption);
    QCOMPARE(control->Default(), isDefault);
    QCOMPARE(control->Cancel(), cancel);
    QCOMPARE(control->ModalResult(), modalResult);
    // A strip of two 18x18 images; the first one's olive background is see-through.
    QCOMPARE(control->Glyph().size(), QSize(36, 18));
    QCOMPARE(control->NumGlyphs(), 2);
    QCOMPARE(control->Glyph().toImage().pixelColor(0, 17), kOlive);
    const QImage face = control->FaceImage(0).toImage();
    QCOMPARE(face.size(), QSize(18, 18));
    // See-through exactly where the first image is olive.
    const QImage first = control->Glyph().toImage().copy(0, 0, 18, 18);
    for (int y = 0; y < 18; ++y) {
      for (int x = 0; x < 18; ++x) {
        QCOMPARE(face.pixelColor(x, y).alpha() == 0, first.pixelColor(x, y) == kOlive);
      }
    }
  }

  void KindsAfterTheBuildReplaceTheCaption() {
    QVERIFY(!form_->Loading());
    no_->SetKind(forms::TBitBtnKind::bkOK);
    QCOMPARE(no_->Caption(), std::string("OK"));
    QVERIFY(no_->Default());
    QVERIFY(!no_->Cancel());
    QCOMPARE(no_->ModalResult(), forms::mrOk);
    no_->SetKind(forms::TBitBtnKind::bkNo);
    QCOMPARE(no_->Caption(), std::string("&No"));
    QCOMPARE(no_->ModalResult(), forms::mrNo);
    // The current kind again, or the custom kind, leaves every setting as it stands.
    no_->SetCaption("mine");
    no_->SetKind(forms::TBitBtnKind::bkNo);
    no_->SetKind(forms::TBitBtnKind::bkCustom);
    QCOMPARE(no_->Caption(), std::string("mine"));
    QVERIFY(no_->Cancel());
    QCOMPARE(no_->Glyph().size(), QSize(36, 18));
    // Kinds without artwork of their own show no glyph.
    no_->SetKind(forms::TBitBtnKind::bkRetry);
    QCOMPARE(no_->Caption(), std::string("&Retry"));
    QCOMPARE(no_->ModalResult(), forms::mrRetry);
    QVERIFY(!no_->Cancel());
    QVERIFY(no_->Glyph().isNull());
  }

  void FaultsOfTheStoredSettingsAreErrors() {
    const forms::MethodLookup none = [](std::string_view) { return forms::TNotifyEvent(); };
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ok_->ApplyProperty({"Kind", "bkMaybe"}, none));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ok_->ApplyProperty({"OnClick", "Nowhere"}, none));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ok_->ApplyProperty({"Kind", 1}, none));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             memo_->ApplyProperty({"ScrollBars", "ssDiagonal"}, none));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, label_->ApplyProperty({"Text", "x"}, none));
  }

  // The form holds the button's result by the time the handler runs, however the click came.
  void ClickCopiesTheModalResultBeforeTheHandler() {
    std::vector<std::pair<QObject*, forms::TModalResult>> seen;
    const auto record = [&](QObject* sender) { seen.emplace_back(sender, form_->ModalResult()); };
    form_->handlers["BitBtn1Click"] = record;
    form_->handlers["BitBtn2Click"] = record;
    no_->Click();
    ok_->click();  // the widget's own click signal
    QCOMPARE(seen.size(), std::size_t{2});
    QCOMPARE(seen[0], std::make_pair(static_cast<QObject*>(no_), forms::mrNo));
    QCOMPARE(seen[1], std::make_pair(static_cast<QObject*>(ok_), forms::mrOk));
  }

  // An error that leaves a handler goes to the error box; the click itself returns. One that
  // is none of the calculation's shows a text of the program's own, not the library's.
  void ClickRunsTheHandlerUnderTheGuard() {
    form_->handlers["BitBtn1Click"] = [](QObject*) { throw std::runtime_error("boom"); };
    ErrorBoxProbe probe;
    ok_->Click();
    QVERIFY(probe.Seen().shown);
    QCOMPARE(probe.Seen().text, QStringLiteral("An internal error stopped the command."));
  }

  // The glyph's background shows the face, the pair is centred, and a held-down button draws
  // it one pixel right and down.
  void ButtonFace() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const QImage up = Face(*ok_);
    QVERIFY(PixelsOf(up, kOlive).empty());
    const std::vector<QPoint> mark = PixelsOf(up, kLightGreen);
    QVERIFY(!mark.empty());
    // The check mark's leftmost light-green pixel is 2 pixels into its image.
    int glyphLeft = up.width();
    for (const QPoint& point : mark) glyphLeft = std::min(glyphLeft, point.x() - 2);
    const int captionWidth = QFontMetrics(ok_->font()).horizontalAdvance(QStringLiteral("OK"));
    QVERIFY(std::abs(glyphLeft - (ok_->width() - (18 + 4 + captionWidth)) / 2) <= 1);

    ok_->setDown(true);
    const std::vector<QPoint> held = PixelsOf(Face(*ok_), kLightGreen);
    ok_->setDown(false);
    QCOMPARE(held.size(), mark.size());
    for (std::size_t i = 0; i < mark.size(); ++i) QCOMPARE(held[i], mark[i] + QPoint(1, 1));
  }

  // The face shows the active flag, whatever has the focus: the frame, and a dotted (not a
  // solid) focus rectangle when the button also has the focus.
  void ActiveFlagOnTheFace_data() {
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("active");
    QTest::newRow("active, focused") << true << true;
    QTest::newRow("active, not focused") << false << true;
    QTest::newRow("inactive, focused") << true << false;
    QTest::newRow("inactive, not focused") << false << false;
  }
  void ActiveFlagOnTheFace() {
    QFETCH(bool, focused);
    QFETCH(bool, active);
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QWidget* focus = focused ? static_cast<QWidget*>(ok_) : edit_;
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    ok_->SetActive(active);

    const QImage face = Face(*ok_);
    const QColor frame = ok_->palette().color(QPalette::WindowText);
    QCOMPARE(face.pixelColor(0, 0) == frame, active);
    // Along the rectangle's top edge, leaving out its corners: a dot every other pixel.
    const int row = face.width() - 12;
    int dots = 0;
    for (int x = 6; x < 6 + row; ++x) dots += face.pixelColor(x, 4) == frame ? 1 : 0;
    if (active && focused) {
      QVERIFY2(dots > row / 4 && dots < row * 3 / 4, qPrintable(QString::number(dots)));
    } else {
      QCOMPARE(dots, 0);
    }
  }

  // Markup in a caption is shown as typed, and the label takes the size of that text.
  void LabelShowsPlainTextAndSizesToIt() {
    QCOMPARE(label_->textFormat(), Qt::PlainText);
    QCOMPARE(label_->Caption(), std::string("<b>x</b>"));
    const QFontMetrics metrics(label_->font());
    QCOMPARE(label_->geometry(),
             QRect(8, 8, metrics.horizontalAdvance(QStringLiteral("<b>x</b>")), metrics.height()));
    QCOMPARE(label_->focusPolicy(), Qt::NoFocus);
    QVERIFY(label_->autoFillBackground());
  }

  // The stored face where the system has it, the stand-in only where it lacks it; other
  // faces as they are stored. The test gives the system "MS Sans Serif" as a copy of the
  // stand-in under that name.
  void StoredFaceWhereTheSystemHasIt_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("face");
    QTest::newRow("lacking the stored face") << "MS Sans Serif" << false << "Liberation Sans";
    QTest::newRow("having the stored face") << "MS Sans Serif" << true << "MS Sans Serif";
    QTest::newRow("another face it has") << "Liberation Serif" << false << "Liberation Serif";
    QTest::newRow("another face it lacks") << "No Such Face" << false << "No Such Face";
  }
  void StoredFaceWhereTheSystemHasIt() {
    QFETCH(QString, stored);
    QFETCH(bool, given);
    QFETCH(QString, face);
    if (given) {
      QFile standIn(QStringLiteral(":/test/LiberationSans-Regular.ttf"));
      QVERIFY(standIn.open(QIODevice::ReadOnly));
      const QByteArray renamed = RenamedFont(standIn.readAll(), stored);
      QVERIFY(!renamed.isEmpty());
      const int added = QFontDatabase::addApplicationFontFromData(renamed);
      QVERIFY(added >= 0);
      QCOMPARE(QFontDatabase::applicationFontFamilies(added), QStringList{stored});
    } else if (stored == "MS Sans Serif" && QFontDatabase::families().contains(stored)) {
      QSKIP("this system has the stored face");
    }
    const std::string storedText = stored.toStdString();
    QFont font;
    QVERIFY(forms::ApplyFontProperty(font, {"Font.Name", storedText}, forms::FontOwner::kForm));
    QCOMPARE(font.family(), face);
    // What is drawn with: the face itself wherever the system has it.
    if (QFontDatabase::families().contains(face)) QCOMPARE(QFontInfo(font).family(), face);
    QFontDatabase::removeAllApplicationFonts();
  }

  void EditTakesLongTextsAndTheHeightOfItsFont() {
    const std::string longText(forms::TEdit::kMaxLength, '7');
    edit_->SetText(longText);
    QCOMPARE(edit_->Text(), longText);
    // Its font's height and the border that its stored height leaves over the text height.
    const int border =
        forms_test::StoredNumber(kLayout, "Edit1", "Height") - form_->StoredTextHeight();
    QCOMPARE(edit_->height(), QFontMetrics(edit_->font()).height() + border);
    QCOMPARE(edit_->focusPolicy(), Qt::StrongFocus);
  }

  // A selection is hidden where it is painted without the focus (the Inactive group): in the
  // control's own background and text colours. A control without one paints both groups
  // alike, so that the window's activation and deactivation need not repaint it.
  void SelectionHiddenWhileUnfocused_data() {
    QTest::addColumn<bool>("area");
    QTest::newRow("field") << false;
    QTest::newRow("output area") << true;
  }
  void SelectionHiddenWhileUnfocused() {
    QFETCH(bool, area);
    QWidget& control = area ? static_cast<QWidget&>(*memo_) : static_cast<QWidget&>(*edit_);
    const auto select = [&](bool all) {
      if (area) {
        QTextCursor cursor = memo_->textCursor();
        if (all) {
          cursor.select(QTextCursor::Document);
        } else {
          cursor.clearSelection();
        }
        memo_->setTextCursor(cursor);
      } else if (all) {
        edit_->selectAll();
      } else {
        edit_->deselect();
      }
    };
    edit_->SetText("12345");
    for (const bool all : {false, true, false}) {
      select(all);
      const QPalette& colours = control.palette();
      if (all) {
        QCOMPARE(colours.color(QPalette::Inactive, QPalette::Highlight),
                 colours.color(QPalette::Inactive, QPalette::Base));
        QCOMPARE(colours.color(QPalette::Inactive, QPalette::HighlightedText),
                 colours.color(QPalette::Inactive, QPalette::Text));
      } else {
        QVERIFY(colours.isEqual(QPalette::Active, QPalette::Inactive));
      }
    }
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr, &RunEach<ControlsTest>};

#include "controls_test.moc"
