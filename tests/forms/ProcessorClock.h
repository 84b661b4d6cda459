// A clock of a test's own for how long a piece of work takes: the processor time the test has
// used, which a busy machine does not stretch as it stretches the time on the wall. A bound in
// it holds however many other programs run, and is set far above what the work takes here, so
// that it holds on a machine several times slower and still catches work that grows with its
// input. (std::clock counts the processor time of the whole process on POSIX systems.)
#pragma once

#include <QtGlobal>

#include <ctime>

namespace forms_test {

class ProcessorClock {
 public:
  ProcessorClock() : start_(std::clock()) {}

  // Milliseconds of processor time since the clock was made.
  qint64 Elapsed() const {
    return static_cast<qint64>(std::clock() - start_) * 1000 / CLOCKS_PER_SEC;
  }

 private:
  std::clock_t start_;
};

}  // namespace forms_test
