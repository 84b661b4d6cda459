// Whether the C library has locale data of its own, for the tests of what a named locale
// gives (POSIX systems only).
#pragma once

#include <locale.h>

namespace platform {

// A C library without locale data (musl, and emscripten's, which comes from it) takes any
// locale name, even one no system has, for a locale with the point and UTF-8, so that no
// named locale can give anything else there.
inline bool CLibraryHasLocaleData() {
  const locale_t madeUp = newlocale(LC_ALL_MASK, "xx_NONE.UTF-8", static_cast<locale_t>(0));
  if (madeUp == static_cast<locale_t>(0)) return true;
  freelocale(madeUp);
  return false;
}

inline constexpr char kNoLocaleData[] =
    "this C library has no locale data: it takes every locale name, even a made-up one, for "
    "a locale with the point and UTF-8";

}  // namespace platform
