// QtTest objects that work on the main window Form1, with a comma as decimal mark: the program
// starts, creates Form1 and runs them.
#pragma once

#include "Unit1/Unit1.h"
#include "forms/TApplication.h"
#include "tests/forms/QtTestMain.h"

template <typename... Tests>
int RunOnMainWindow(int argc, char** argv) {
  forms::Application->Initialize();
  forms::Application->CreateForm(Form1);
  return forms_test::RunEach<Tests...>(argc, argv);
}

// For the shared main: `const forms_test::TestProgram forms_test::kTestProgram =
// kMainWindowProgram<...>;`.
template <typename... Tests>
inline constexpr forms_test::TestProgram kMainWindowProgram{"de_DE.UTF-8",
                                                            &RunOnMainWindow<Tests...>};

// The same for a test file with a main of its own.
template <typename... Tests>
int RunWithMainWindow(int argc, char** argv) {
  return forms_test::Start(kMainWindowProgram<Tests...>, argc, argv);
}
