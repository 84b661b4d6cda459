// The main window on an X screen whose window manager answers requests for frame extents: it
// is placed once, before it is first shown, with its outer rectangle the stored one, and
// nothing resizes it once it is on the screen. Run by frame_end_to_end.sh on a screen of its
// own; elsewhere it is skipped.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include "tests/forms/RunWithMainWindow.h"

namespace {

// The main window when its native window is first shown, that is, when it is mapped, and
// when it is first exposed, where its first paint follows: watched from before the window is
// made.
struct {
  QRect mapped;
  qsizetype fieldsShownWhenExposed = -1;
  bool areaFillsWindowWhenExposed = false;
} seen;

forms::TForm* FormOfWindow(const QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == window) return dynamic_cast<forms::TForm*>(widget);
  }
  return nullptr;
}

class MainWindowWatch final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Every event of the program passes here: only the two looked for go on to find the form.
    const bool firstShow = event->type() == QEvent::Show && seen.mapped.isNull();
    const bool firstExpose = event->type() == QEvent::Expose && seen.fieldsShownWhenExposed < 0;
    if (!firstShow && !firstExpose) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    forms::TForm* form = window != nullptr ? FormOfWindow(window) : nullptr;
    if (form == nullptr) return false;
    if (firstShow) {
      seen.mapped = window->geometry();
    } else {
      seen.fieldsShownWhenExposed = 0;
      for (const QLineEdit* field : form->findChildren<QLineEdit*>()) {
        if (field->isVisible()) ++seen.fieldsShownWhenExposed;
      }
      seen.areaFillsWindowWhenExposed = form->ScrollArea()->geometry() == form->rect();
    }
    return false;
  }
};

}  // namespace

class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void PlacedOnceWithTheStoredOuterRectangle() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X screen");
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // Time for the window manager to frame and activate it, and for any refit to follow; on
    // a busy machine the frame may come later still.
    QTest::qWait(500);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->frameGeometry(), QRect(175, 112, 612, 476), 60000);
    QCOMPARE(seen.mapped, Form1->geometry());
  }

  // The window's first paint comes once every control is there and laid out.
  void WholeWhenFirstPainted() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X screen");
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(seen.fieldsShownWhenExposed, 3);
    QVERIFY(seen.areaFillsWindowWhenExposed);
  }
};

namespace {

int RunWatchingTheMap(int argc, char** argv) {
  static MainWindowWatch watch;
  qApp->installEventFilter(&watch);
  return RunOnMainWindow<FrameTest>(argc, argv);
}

}  // namespace

const forms_test::TestProgram forms_test::kTestProgram{"de_DE.UTF-8", &RunWatchingTheMap};

#include "frame_test.moc"
