// The start-up benchmark's reference: an empty Qt window of the main window's size at its
// place, shown and left to the event loop, with nothing of the form layer.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  // The main window's place and size inside a typical frame.
  window.setGeometry(179, 135, 604, 449);
  window.show();
  return QApplication::exec();
}
