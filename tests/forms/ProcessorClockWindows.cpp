#include <windows.h>

#include "tests/forms/ProcessorClock.h"

namespace forms_test {

namespace {

constexpr qint64 kTicksPerMillisecond = 10'000;  // the system's times count 100 ns

qint64 Ticks(const FILETIME& time) {
  return (static_cast<qint64>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

qint64 ProcessorMilliseconds() {
  // The C library's std::clock counts the time on the wall here; the system keeps the
  // process's time in the kernel and in user mode.
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  return (Ticks(kernel) + Ticks(user)) / kTicksPerMillisecond;
}

}  // namespace forms_test
