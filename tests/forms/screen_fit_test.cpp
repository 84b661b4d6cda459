// Where the window opens on screens of any size: the stored outer rectangle where it fits,
// else moved and, only where it must, made smaller, with the frame inside the available area.
#include <QTest>

#include "forms/ScreenFit.h"
#include "tests/forms/QtTestMain.h"

Q_DECLARE_METATYPE(QMargins)

namespace {

// The stored outer rectangle of the main window, and two frames: one a window manager drew
// (left, top, right, bottom all different, so that a mixed-up side shows) and the assumed one.
const QRect kStored(175, 112, 612, 476);
const QMargins kDrawn(1, 20, 2, 5);
const QMargins kAssumed(4, 23, 4, 4);

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void Fit_data() {
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("outer");
    QTest::newRow("fits") << kDrawn << QRect(0, 0, 1024, 768) << kStored;
    QTest::newRow("fits, assumed frame") << kAssumed << QRect(0, 0, 1024, 768) << kStored;
    QTest::newRow("fits to the pixel") << kDrawn << kStored << kStored;
    QTest::newRow("scale factor 2 on 1280x1024")
        << kDrawn << QRect(0, 0, 640, 512) << QRect(28, 36, 612, 476);
    QTest::newRow("panels left and top")
        << kDrawn << QRect(200, 130, 824, 638) << QRect(200, 130, 612, 476);
    QTest::newRow("screen to the right")
        << kDrawn << QRect(1024, 0, 1280, 1024) << QRect(1024, 112, 612, 476);
    QTest::newRow("narrower only") << kDrawn << QRect(0, 0, 500, 768) << QRect(0, 112, 500, 476);
    QTest::newRow("smaller both ways")
        << kAssumed << QRect(10, 20, 400, 300) << QRect(10, 20, 400, 300);
    QTest::newRow("no area known") << kDrawn << QRect() << kStored;
  }
  void Fit() {
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, outer);
    const QRect inside = forms::FitToScreen(kStored, frame, available);
    QCOMPARE(inside.marginsAdded(frame), outer);
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr,
                                                       &forms_test::RunEach<ScreenFitTest>};

#include "screen_fit_test.moc"
