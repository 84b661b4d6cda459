// The application object: one per process. It derives the application title from the
// executable's file name, owns the main form, runs the event loop, shows every error that
// leaves a handler in the error box and goes on, and re-reads the decimal mark when the
// system's settings change.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QTranslator>

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/ApplicationWindow.h"
#include "forms/ErrorBox.h"
#include "forms/HandlerRun.h"

namespace forms {

class TForm;

// The title for an executable path: the file name after the last path separator, cut at its
// first full stop, every character after the first in lower case ("CALC.V2.EXE" -> "Calc").
QString ApplicationTitleFromPath(std::string_view executablePath);

// The message for an error: the calculation's own message, or for any other error what it
// means to the user ("Out of memory" for std::bad_alloc, else "An internal error stopped the
// command"), never the C++ library's own text. Without the full stop the error box adds.
std::string_view ErrorMessage(const std::exception& error);

class TApplication {
 public:
  // Creates the Qt application with the program's arguments (Qt's own options only; the
  // program reads none), the title, the icon, Qt's own texts in the user's language, the
  // watch for settings changes, and the watch for the system's requests to end, which close
  // the main form as its close box does once the event loop takes them.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Nothing to do: the program installs no start-up hook.
  void Initialize() {}

  // Allocates a form of class `Form`, stores it in `reference`, then builds it with this
  // object as its owner. The first form created is the main form. On an error `reference`
  // goes back to null and the error goes on.
  template <typename Form>
  void CreateForm(Form*& reference);

  // Shows the main form as the program's starter asked (maximised, or only the minimised
  // button until the button is restored, or normal) and takes messages until the terminate
  // flag is set.
  void Run();
  // Posts the quit message; the main form calls it when it closes.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The error report of the guard around every handler: shows the error, then returns.
  void HandleException(const std::exception& error);
  // For tests and benchmarks that must not wait on the modal box: the error report calls
  // `show` in place of ShowException; an empty one brings the box back. The program itself
  // never sets it.
  using ExceptionShower = std::function<void(const std::exception& error)>;
  void ReplaceExceptionShower(ExceptionShower show) { showException_ = std::move(show); }
  // The error box: the message with a full stop by the rule, the title as caption, one OK
  // button and the stop icon, modal for the whole program. The text is plain, never markup.
  // An error that is none of the calculation's says "Out of memory" (std::bad_alloc) or that
  // an internal error stopped the command, never the C++ library's own text.
  void ShowException(const std::exception& error);

  // Re-reads the user's regional settings: the decimal mark of later number texts.
  void SettingsChanged();

  const QString& Title() const { return title_; }
  const QIcon& Icon() const { return icon_; }
  TForm* MainForm() const { return mainForm_; }

 private:
  class SettingsWatch;
  class TerminationWatch;

  void AddForm(TForm* form);
  void CloseMainForm();

  std::unique_ptr<QApplication> qt_;
  QTranslator qtTexts_;  // Qt's own texts in the user's language, where Qt has them
  std::unique_ptr<SettingsWatch> settingsWatch_;
  std::unique_ptr<TerminationWatch> terminationWatch_;
  QString title_;
  std::unique_ptr<ApplicationWindow> applicationWindow_;
  QIcon icon_;
  TForm* mainForm_ = nullptr;
  std::vector<std::unique_ptr<TForm>> forms_;
  ExceptionShower showException_;
  bool terminated_ = false;
};

// The application object of this process.
extern TApplication* Application;

template <typename Form>
void TApplication::CreateForm(Form*& reference) {
  // The reference points at the instance before it is built, as the form's code may expect.
  void* memory = ::operator new(sizeof(Form));
  reference = static_cast<Form*>(memory);
  try {
    new (memory) Form(this);
  } catch (...) {
    reference = nullptr;
    ::operator delete(memory);
    throw;
  }
  AddForm(reference);
}

// Runs `handler` as a command handler under the error guard: what it appended is handed to the
// widgets when it returns, and an error that leaves it goes to the application's error report
// once that is done. Every handler the form layer calls runs through here.
template <typename Handler>
void Guarded(Handler&& handler) {
  try {
    HandlerRun run;
    handler();
    run.End();
  } catch (const std::exception& error) {
    // The run has ended by now: the box opens over the lines handed over.
    Application->HandleException(error);
  }
}

}  // namespace forms
