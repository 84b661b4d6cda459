// The scaling at creation: a layout made for another screen, built on the 96 dpi offscreen one.
// Where the window font's text comes out at another height than the layout's TextHeight, every
// control's edges and its own pixel font follow the ratio, rounded to the nearest pixel; the
// input fields keep the height their font gives them, the labels the size of their captions,
// and the window its stored outer size.
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QTest>

#include <string_view>
#include <utility>
#include <vector>

#include "forms/TApplication.h"
#include "forms/TForm.h"
#include "tests/forms/QtTestMain.h"

namespace {

using Lines = std::vector<std::string_view>;

// The window font of the main window: 8 points of the stand-in for "MS Sans Serif", whose text
// is 12 pixels high on a 96 dpi screen.
constexpr int kTextHeightHere = 12;

// The border that the fields of these layouts have above their text.
constexpr int kFieldBorder = 8;

// The main window's controls, somewhat moved, on a screen of `pixelsPerInch` where the window
// font's text is `textHeight` high; a field stored there is that high plus its border.
forms::FormLayout LayoutFor(int pixelsPerInch, int textHeight) {
  return {"TScaledForm",
          {{"Left", 100},
           {"Top", 50},
           {"Width", 612},
           {"Height", 476},
           {"Caption", "Scaled"},
           {"Font.Height", -11},
           {"Font.Name", "MS Sans Serif"},
           {"PixelsPerInch", pixelsPerInch},
           {"TextHeight", textHeight}},
          {
              {"Label4",
               "TLabel",
               {{"Left", 160},
                {"Top", 12},
                {"Width", 252},
                {"Height", 24},
                {"Caption", "расчеты денежных вкладов"},
                {"Font.Height", -21},
                {"Font.Name", "MS Sans Serif"},
                {"ParentFont", false}}},
              {"Label1", "TLabel", {{"Left", 48}, {"Top", 112}, {"Caption", "сумма"}}},
              {"Edit1",
               "TEdit",
               {{"Left", 104},
                {"Top", 104},
                {"Width", 65},
                {"Height", textHeight + kFieldBorder},
                {"TabOrder", 0},
                {"Text", "100"}}},
              // 70 of 16 is 52.5 of 12: a half, rounded away from zero.
              {"Memo1",
               "TMemo",
               {{"Left", 216},
                {"Top", 70},
                {"Width", 377},
                {"Height", 353},
                {"TabOrder", 1},
                {"Lines", Lines{"Memo1"}}}},
              {"BitBtn1",
               "TBitBtn",
               {{"Left", 48},
                {"Top", 224},
                {"Width", 161},
                {"Height", 73},
                {"TabOrder", 2},
                {"Caption", "OK"}}},
          }};
}

class TScaledForm : public forms::TForm {
 public:
  explicit TScaledForm(const forms::FormLayout& layout) : forms::TForm(forms::Application) {
    InitializeFromLayout(layout);
  }
};

QWidget* Control(const forms::TForm& form, std::string_view name) {
  return form.FindComponent<QWidget>(name);
}

}  // namespace

class ScalingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const TScaledForm unscaled(LayoutFor(96, 13));
    QCOMPARE(unscaled.logicalDpiY(), 96);
    QCOMPARE(QFontMetrics(unscaled.font()).height(), kTextHeightHere);
  }

  void Scaling_data() {
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<int>("textHeight");
    // The fields' left, top and width; the output area's and the button's whole edges; the
    // labels' top-left corners; the heading's pixel font.
    QTest::addColumn<QRect>("edit");
    QTest::addColumn<QRect>("memo");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QPoint>("heading");
    QTest::addColumn<QPoint>("caption");
    QTest::addColumn<int>("headingPixels");
    const QRect storedEdit(104, 104, 65, 0);
    const QRect storedMemo(216, 70, 377, 353);
    const QRect storedButton(48, 224, 161, 73);
    // By 12/16: the layout's text was higher, everything shrinks.
    QTest::newRow("finer screen") << 120 << 16 << QRect(78, 78, 49, 0) << QRect(162, 53, 283, 264)
                                  << QRect(36, 168, 121, 55) << QPoint(120, 9) << QPoint(36, 84)
                                  << 16;
    // By 12/10: everything grows.
    QTest::newRow("coarser screen")
        << 72 << 10 << QRect(125, 125, 78, 0) << QRect(259, 84, 453, 424) << QRect(58, 269, 193, 87)
        << QPoint(192, 14) << QPoint(58, 134) << 25;
    // The same resolution, or the same text height: nothing scales.
    QTest::newRow("same resolution") << 96 << 16 << storedEdit << storedMemo << storedButton
                                     << QPoint(160, 12) << QPoint(48, 112) << 21;
    QTest::newRow("same text height") << 120 << kTextHeightHere << storedEdit << storedMemo
                                      << storedButton << QPoint(160, 12) << QPoint(48, 112) << 21;
  }
  void Scaling() {
    QFETCH(int, pixelsPerInch);
    QFETCH(int, textHeight);
    QFETCH(QRect, edit);
    QFETCH(QRect, memo);
    QFETCH(QRect, button);
    QFETCH(QPoint, heading);
    QFETCH(QPoint, caption);
    QFETCH(int, headingPixels);
    const TScaledForm form(LayoutFor(pixelsPerInch, textHeight));

    QCOMPARE(Control(form, "Memo1")->geometry(), memo);
    QCOMPARE(Control(form, "BitBtn1")->geometry(), button);
    // A field's height is its font's text and its border, wherever the layout was made.
    const QWidget* field = Control(form, "Edit1");
    QCOMPARE(field->geometry(), edit.adjusted(0, 0, 0, kTextHeightHere + kFieldBorder));

    const QLabel* headingLabel = form.FindComponent<QLabel>("Label4");
    const QLabel* captionLabel = form.FindComponent<QLabel>("Label1");
    QCOMPARE(headingLabel->font().pixelSize(), headingPixels);
    for (const auto& [label, corner] :
         {std::pair{headingLabel, heading}, std::pair{captionLabel, caption}}) {
      QCOMPARE(label->pos(), corner);
      QCOMPARE(label->size(), QFontMetrics(label->font()).size(0, label->text()));
    }

    // The window keeps its stored outer size, and its scroll range is the scaled controls':
    // the output area reaches farthest right and down.
    const TScaledForm unscaled(LayoutFor(96, 13));
    QCOMPARE(form.geometry(), unscaled.geometry());
    QCOMPARE(form.ClientArea()->minimumSize(),
             QSize(memo.x() + memo.width(), memo.y() + memo.height()));
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr, &RunEach<ScalingTest>};

#include "scaling_test.moc"
