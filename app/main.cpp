// The program's main block and the start before it.
#include <exception>
#include <memory>

#include <QCoreApplication>

#ifdef DEPOSIT_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>
#endif

#include "Unit1/Unit1.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "forms/LastResort.h"
#include "forms/TApplication.h"
#include "platform/Platform.h"

#ifndef DEPOSIT_VERSION
#error "DEPOSIT_VERSION must name the project's version"
#endif

namespace {

// The exit codes of a failed start and of an error that escapes the main block.
constexpr int kStartFailed = 217;
constexpr int kMainBlockFailed = 1;

// The font configuration takes milliseconds to read, and the form is the first to need it
// when it measures its texts; it is read on a second thread while the application object
// connects to the display, and is ready by then. The font library guards its own state: a
// text measured before the thread ends would only have it read twice.
class FontConfigurationReader {
 public:
  FontConfigurationReader() {
#ifdef DEPOSIT_FONTCONFIG
    try {
      // Placed beside the main thread, the reader would take the processor from it for a time
      // slice (4 ms) while the application object is being made. Its priority stays: lowered,
      // it would wait behind any busy program, and the main thread waits for it.
      thread_ = std::thread([starter = platform::CurrentProcessor()] {
        platform::MoveOffProcessor(starter);
        FcInit();
      });
    } catch (const std::system_error&) {
      // No thread to spare: Qt reads the configuration itself when it first needs it.
    }
#endif
  }
  ~FontConfigurationReader() {
    Join();
  }
  FontConfigurationReader(const FontConfigurationReader&) = delete;
  FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

  void Join() {
#ifdef DEPOSIT_FONTCONFIG
    if (thread_.joinable()) thread_.join();
#endif
  }

 private:
#ifdef DEPOSIT_FONTCONFIG
  std::thread thread_;
#endif
};

}  // namespace

int main(int argc, char** argv) {
  // Before any second thread.
  platform::ShareOneHeap();
  // Next, so that its thread starts with the default arithmetic settings.
  FontConfigurationReader fontConfiguration;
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

  fontConfiguration.Join();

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
