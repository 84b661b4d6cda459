// The program's main block: the application object, the main window and its event loop.
#include <exception>
#include <memory>

#include <QCoreApplication>

#include "Unit1/Unit1.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "forms/LastResort.h"
#include "forms/TApplication.h"

#ifndef DEPOSIT_VERSION
#error "DEPOSIT_VERSION must name the project's version"
#endif

namespace {

// The exit codes of a failed start (no display, no platform plug-in) and of an error that
// escapes the main block.
constexpr int kStartFailed = 217;
constexpr int kMainBlockFailed = 1;

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<forms::TApplication> application;
  try {
    calc::InitArithmetic();
    calc::ReadDecimalMark();
    const forms::FatalStartGuard guard("Error", kStartFailed);
    application = std::make_unique<forms::TApplication>(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(DEPOSIT_VERSION));
  } catch (const std::exception& error) {
    forms::ShowLastResort("Error", forms::ErrorMessage(error));
    return kStartFailed;
  }

  try {
    forms::Application->Initialize();
    forms::Application->CreateForm(Form1);
    forms::Application->Run();
  } catch (const std::exception& error) {
    // Such as memory running short inside the toolkit, outside any handler.
    forms::ShowLastResort("Application Error", forms::ErrorMessage(error));
    return kMainBlockFailed;
  }
  // The orderly end: the application object frees the main window, then itself.
  application.reset();
  return 0;
}
