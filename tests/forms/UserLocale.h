// The user's locale for a window test, set the way the system gives it to a program: on POSIX
// systems through LC_ALL (UserLocalePosix.cpp); on Windows, where a program takes its decimal
// mark from the user's regional settings whatever the environment says, as the decimal symbol
// of those settings (UserLocaleWindows.cpp).
#pragma once

namespace forms_test {

// Makes the locale `name` ("de_DE.UTF-8", "C") the user's, for what is read of it next.
void SetUserLocale(const char* name);

// Makes `name` the user's locale and announces the change to the running program as the
// system does when the user changes the settings: on POSIX systems as the toolkit's locale
// change, on Windows as the settings-change message broadcast to every top-level window. It
// returns once the program has taken the announcement.
void ChangeUserLocale(const char* name);

}  // namespace forms_test
