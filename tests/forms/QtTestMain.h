// The start of every window test program, as the program itself starts: the arithmetic mode,
// the decimal mark and the application object, here with a locale of the test's choosing. The
// shared main (QtTestMain.cpp) starts so and then runs the test file's kTestProgram.
#pragma once

#include <QTest>

#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "forms/TApplication.h"
#include "tests/forms/UserLocale.h"

namespace forms_test {

struct TestProgram {
  // Made the user's locale before anything reads it; null: the user's own.
  const char* locale;
  // Runs once the application object exists; the number of failed tests.
  int (*run)(int argc, char** argv);
};

// What the shared main runs: defined by each test file that links it.
extern const TestProgram kTestProgram;

// One QtTest object of each of `Tests` in turn, default-constructed; their failures together.
template <typename... Tests>
int RunEach(int argc, char** argv) {
  int failed = 0;
  const auto run = [&](auto&& test) { failed += QTest::qExec(&test, argc, argv); };
  (run(Tests{}), ...);
  return failed;
}

// Starts as the program does, then runs `program` and returns what it returns.
inline int Start(const TestProgram& program, int argc, char** argv) {
  if (program.locale != nullptr) SetUserLocale(program.locale);
  calc::InitArithmetic();
  calc::ReadDecimalMark();
  forms::TApplication application(argc, argv);
  return program.run(argc, argv);
}

}  // namespace forms_test
