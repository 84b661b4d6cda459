#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>

#include "tests/forms/UserLocale.h"

namespace forms_test {

void SetUserLocale(const char* name) {
  // The strongest of the locale variables.
  qputenv("LC_ALL", name);
}

void ChangeUserLocale(const char* name) {
  SetUserLocale(name);
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
}

}  // namespace forms_test
