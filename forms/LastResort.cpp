/*
 * Reports a fatal error in a message box, or on standard error where no QApplication exists.
 * FatalStartGuard installs a Qt message handler for its lifetime; that handler is a plain
 * function, so the caption, exit code and previous handler it needs are kept in file-level
 * variables.
 */
#include "forms/LastResort.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "forms/QtText.h"

namespace forms {

namespace {

void WriteLine(std::string_view caption, std::string_view message) {
  std::fprintf(stderr, "deposit: %.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(message.size()), message.data());
}

// One guard at a time: the start runs on one thread, once.
std::string fatalCaption;
int fatalExitCode = 0;
QtMessageHandler previousHandler = nullptr;

void FatalHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    WriteLine(fatalCaption, text.toStdString());
    // Leaves at once, without running destructors or exit handlers; if the handler returned, Qt
    // would go on to abort.
    std::_Exit(fatalExitCode);
  }
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

}  // namespace

void ShowLastResort(std::string_view caption, std::string_view message) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    WriteLine(caption, message);
    return;
  }
  QMessageBox box(QMessageBox::Critical, FromUtf8(caption), FromUtf8(message), QMessageBox::Ok);
  // Keeps Qt from reading a message that contains markup as rich text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

FatalStartGuard::FatalStartGuard(std::string_view caption, int exitCode) {
  fatalCaption = caption;
  fatalExitCode = exitCode;
  previousHandler = qInstallMessageHandler(&FatalHandler);
}

FatalStartGuard::~FatalStartGuard() {
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
}

}  // namespace forms
