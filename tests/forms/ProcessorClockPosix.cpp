#include <ctime>

#include "tests/forms/ProcessorClock.h"

namespace forms_test {

qint64 ProcessorMilliseconds() {
  // On POSIX systems std::clock counts the processor time of the whole process.
  return static_cast<qint64>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

}  // namespace forms_test
