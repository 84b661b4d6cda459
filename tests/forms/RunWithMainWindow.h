// The start-up of the program, with a comma as decimal mark, followed by QtTest test objects
// that work on the main window Form1.
#pragma once

#include <QTest>

#include <cstdlib>

#include "Unit1/Unit1.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "forms/TApplication.h"

template <typename... Tests>
int RunWithMainWindow(int argc, char** argv) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  calc::InitArithmetic();
  calc::ReadDecimalMark();
  forms::TApplication application(argc, argv);
  application.Initialize();
  application.CreateForm(Form1);
  int failed = 0;
  const auto run = [&](auto&& test) { failed += QTest::qExec(&test, argc, argv); };
  (run(Tests{}), ...);
  return failed;
}
