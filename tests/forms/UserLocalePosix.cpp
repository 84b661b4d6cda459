#include <QtGlobal>

#include "tests/forms/UserLocale.h"

namespace forms_test {

void SetUserLocale(const char* name) {
  // The strongest of the locale variables.
  qputenv("LC_ALL", name);
}

}  // namespace forms_test
