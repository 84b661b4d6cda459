// The window reads one thing of the user's locale: the decimal symbol of the regional
// settings (sDecimal under HKCU\Control Panel\International). A locale is made the user's as
// that locale's decimal symbol; the symbol the user had is put back as the test program ends.
#include <windows.h>

#include <QTest>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/forms/UserLocale.h"

namespace forms_test {
namespace {

constexpr int kSymbolCapacity = 8;
std::wstring savedSymbol;

void PutBackTheSymbol() {
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, savedSymbol.c_str());
}

// The decimal symbol of the POSIX locale `name`: that of the Windows locale of its language
// and territory ("de_DE.UTF-8": de-DE), "." for the plain locales and for one that Windows
// does not know, as a POSIX system falls back to the plain locale.
std::wstring DecimalSymbolOf(const std::string& name) {
  const std::string languageAndTerritory = name.substr(0, name.find_first_of(".@"));
  std::wstring windowsName(languageAndTerritory.begin(), languageAndTerritory.end());
  for (wchar_t& c : windowsName) {
    if (c == L'_') c = L'-';
  }
  // The locale's own symbol, not the one the user has set for the user's own locale.
  constexpr LCTYPE kOwnSymbol = LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE;
  wchar_t symbol[kSymbolCapacity] = {};
  if (windowsName == L"C" || windowsName == L"POSIX" ||
      GetLocaleInfoEx(windowsName.c_str(), kOwnSymbol, symbol, kSymbolCapacity) <= 0) {
    return L".";
  }
  return symbol;
}

}  // namespace

void SetUserLocale(const char* name) {
  if (savedSymbol.empty()) {
    wchar_t found[kSymbolCapacity] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, found, kSymbolCapacity) > 0) {
      savedSymbol = found;
      std::atexit(&PutBackTheSymbol);
    }
  }
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, DecimalSymbolOf(name).c_str());
}

void ChangeUserLocale(const char* name) {
  SetUserLocale(name);
  // As the regional settings announce a change: sent to every top-level window from elsewhere,
  // here another thread, while this one takes its messages. The send returns once each window
  // has taken it (one that hangs is passed over).
  std::atomic<bool> announced = false;
  std::thread announcer([&announced] {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                        SMTO_ABORTIFHUNG, 60'000, &result);
    announced = true;
  });
  while (!announced) QTest::qWait(1);
  announcer.join();
}

}  // namespace forms_test
