// The program's last word when its start fails or an error escapes the main block: a plain
// box with the caption given, or, where no box can be shown, a line on standard error.
#pragma once

#include <string_view>

namespace forms {

void ShowLastResort(std::string_view caption, std::string_view message);

// While one exists, a fatal failure inside Qt (no display to connect to, no platform
// plug-in) ends the process with `exitCode` after a line on standard error, rather than
// aborting it.
class FatalStartGuard {
 public:
  explicit FatalStartGuard(std::string_view caption, int exitCode);
  ~FatalStartGuard();
  FatalStartGuard(const FatalStartGuard&) = delete;
  FatalStartGuard& operator=(const FatalStartGuard&) = delete;
};

}  // namespace forms
