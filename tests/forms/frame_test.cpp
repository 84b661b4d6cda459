// The main window on an X screen whose window manager answers requests for frame extents: it
// is placed once, before it is first shown, with its outer rectangle the stored one, and
// nothing resizes it once it is on the screen. Run by frame_end_to_end.sh on a screen of its
// own; elsewhere it is skipped.
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "tests/forms/RunWithMainWindow.h"

class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void PlacedOnceWithTheStoredOuterRectangle() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X screen");
    // The native window, as showing would make it; the geometry it is mapped with.
    Form1->winId();
    QRect mapped;
    QObject::connect(Form1->windowHandle(), &QWindow::visibleChanged, Form1, [&](bool visible) {
      if (visible && mapped.isNull()) mapped = Form1->geometry();
    });
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // Time for the window manager to frame and activate it, and for any refit to follow.
    QTest::qWait(500);
    QCOMPARE(Form1->frameGeometry(), QRect(175, 112, 612, 476));
    QCOMPARE(mapped, Form1->geometry());
  }
};

const forms_test::TestProgram forms_test::kTestProgram = kMainWindowProgram<FrameTest>;

#include "frame_test.moc"
