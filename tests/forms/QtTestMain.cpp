// The main of the window tests. A test file with a main of its own leaves this one out: the
// linker takes it from the library only for a program that has none.
#include "tests/forms/QtTestMain.h"

int main(int argc, char** argv) {
  return forms_test::Start(forms_test::kTestProgram, argc, argv);
}
