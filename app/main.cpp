// The program's main block and the start before it.
#include <exception>
#include <memory>

#include "Unit1/Unit1.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "forms/LastResort.h"
#include "forms/TApplication.h"

namespace {

// The exit codes of a failed start and of an error that escapes the main block.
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
  } catch (const std::exception& error) {
    forms::ShowLastResort("Error", error.what());
    return kStartFailed;
  }

  try {
    forms::Application->Initialize();
    forms::Application->CreateForm(Form1);
    forms::Application->Run();
  } catch (const std::exception& error) {
    forms::ShowLastResort("Application Error", error.what());
    return kMainBlockFailed;
  }
  // The orderly end: the application object frees the main window, then itself.
  application.reset();
  return 0;
}
