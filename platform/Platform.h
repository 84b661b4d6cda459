// Everything the program asks the operating system. One source per OS implements it:
// PlatformPosix.cpp on Linux and other POSIX systems, PlatformWindows.cpp on Windows.
#pragma once

#include <cstdint>

namespace platform {

// The decimal symbol of the user's regional settings for numbers. Writes at most `capacity`
// bytes into `buffer` (the symbol and a terminating zero) and returns the number of bytes
// written, terminator included; returns 0 when the symbol cannot be had or does not fit.
// The settings are looked up anew on every call, so a changed setting is seen at once.
int QueryDecimalSymbol(char* buffer, int capacity);

// Makes the calling thread use the user's default locale again (after a settings change).
void UseUserDefaultLocale();

// How the program's starter asked for its window to come up. On Windows that is the show state
// of the process's start-up information (which the system keeps from the start for the whole
// run) when the starter supplied one; anything but maximised or minimised without activation
// counts as normal. Elsewhere always normal.
enum class StartupShow { kNormal, kMaximized, kMinimizedInactive };
StartupShow StartupShowState();

// The machine-wide settings that decide the arithmetic mode at start-up. An interface, so
// that tests can stand in for the operating system.
class MachineSettings {
 public:
  virtual ~MachineSettings() = default;
  // The keyboard type (which = 0) or subtype (which = 1); 0 where the system has no such query.
  virtual int KeyboardType(int which) = 0;
  // Opens the run-time library's machine-wide key for reading values; false when it does not open.
  virtual bool OpenRuntimeKey() = 0;
  // Reads the value "FPUMaskValue" of the open key into the 4 bytes of `buffer`, whatever its
  // type; a missing value or a failed read may leave the buffer as it was.
  virtual void ReadFpuMaskValue(std::uint8_t (&buffer)[4]) = 0;
  virtual void CloseRuntimeKey() = 0;
};

// The operating system's own settings.
MachineSettings& SystemMachineSettings();

}  // namespace platform
