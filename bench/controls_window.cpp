// The start-up benchmark's target: the main window's controls in plain Qt, with nothing of
// the form layer. Four labels (the heading in its larger font), three line edits, a plain
// text edit with a vertical scroll bar and two push buttons, at the stored layout's places
// and with its texts, in the window's fonts, in a window of the bare window's size and place.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

// The window font: "Liberation Sans" (standing in for the stored face), 11 pixels at 96 dpi;
// the heading's 21 pixels.
constexpr const char* kFace = "Liberation Sans";
constexpr double kWindowPoints = 11 * 72.0 / 96.0;
constexpr int kHeadingPixels = 21;

struct Place {
  int left, top, width, height;
  const char* text;
};

constexpr Place kLabels[] = {
    {48, 112, 33, 13, "сумма"}, {48, 152, 49, 13, "проценты"}, {48, 192, 32, 13, "время"}};
constexpr Place kHeading = {160, 12, 252, 24, "расчеты денежных вкладов"};
constexpr Place kEdits[] = {
    {104, 104, 65, 21, "100"}, {104, 144, 49, 21, "5"}, {104, 184, 49, 21, "3"}};
constexpr Place kMemo = {216, 64, 377, 353, "Memo1"};
constexpr Place kButtons[] = {{48, 224, 161, 73, "OK"}, {216, 416, 377, 25, "&Очистить"}};

template <typename Widget>
Widget* Placed(QWidget& window, const Place& place) {
  auto* widget = new Widget(QString::fromUtf8(place.text), &window);
  widget->setGeometry(place.left, place.top, place.width, place.height);
  return widget;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("controls"));
  QFont windowFont(kFace);
  windowFont.setPointSizeF(kWindowPoints);
  window.setFont(windowFont);
  // The main window's place and size inside a typical frame.
  window.setGeometry(179, 135, 604, 449);

  QFont headingFont(kFace);
  headingFont.setPixelSize(kHeadingPixels);
  // Labels fit their texts, as the window's do.
  QLabel* heading = Placed<QLabel>(window, kHeading);
  heading->setFont(headingFont);
  heading->adjustSize();
  for (const Place& label : kLabels) Placed<QLabel>(window, label)->adjustSize();
  for (const Place& edit : kEdits) Placed<QLineEdit>(window, edit);
  auto* memo = Placed<QPlainTextEdit>(window, kMemo);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (const Place& button : kButtons) Placed<QPushButton>(window, button);

  window.show();
  return QApplication::exec();
}
