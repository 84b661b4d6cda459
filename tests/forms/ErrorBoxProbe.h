// Watches for the next modal message box, records what it shows and presses its OK button,
// so that a test can run code that opens the error box and then look at it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "tests/forms/ProcessorClock.h"

struct SeenBox {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  Qt::WindowModality modality = Qt::NonModal;
  int buttonCount = 0;
  bool hasOk = false;
  bool mouseGrabbed = false;
  qint64 openedAfterMs = -1;  // in processor time
};

class ErrorBoxProbe {
 public:
  ErrorBoxProbe() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }

  const SeenBox& Seen() const { return seen_; }

 private:
  void Look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    timer_.stop();
    seen_.shown = true;
    seen_.openedAfterMs = clock_.Elapsed();
    seen_.title = box->windowTitle();
    seen_.text = box->text();
    seen_.icon = box->icon();
    seen_.format = box->textFormat();
    seen_.modality = box->windowModality();
    seen_.buttonCount = static_cast<int>(box->buttons().size());
    seen_.hasOk = box->button(QMessageBox::Ok) != nullptr;
    seen_.mouseGrabbed = QWidget::mouseGrabber() != nullptr;
    if (seen_.hasOk) {
      box->button(QMessageBox::Ok)->click();
    } else {
      box->reject();
    }
  }

  QTimer timer_;
  forms_test::ProcessorClock clock_;  // from the probe's making
  SeenBox seen_;
};
