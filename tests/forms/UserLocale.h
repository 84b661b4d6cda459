// The user's locale for a window test, set the way the system gives it to a program: on POSIX
// systems through LC_ALL (UserLocalePosix.cpp); on Windows, where a program takes its decimal
// mark from the user's regional settings whatever the environment says, as the decimal symbol
// of those settings (UserLocaleWindows.cpp).
#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace forms_test {

// Makes the locale `name` ("de_DE.UTF-8", "C") the user's, for what is read of it next.
void SetUserLocale(const char* name);

// Makes `name` the user's locale and announces the change to the application, as the system
// does when the user changes the settings.
inline void ChangeUserLocale(const char* name) {
  SetUserLocale(name);
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
}

}  // namespace forms_test
