// A clock of a test's own for how long a piece of work takes: the processor time the test has
// used, which a busy machine does not stretch as it stretches the time on the wall. A bound in
// it holds however many other programs run, and is set far above what the work takes here, so
// that it holds on a machine several times slower and still catches work that grows with its
// input. The system tells the time: ProcessorClockPosix.cpp, ProcessorClockWindows.cpp.
#pragma once

#include <QtGlobal>

namespace forms_test {

// Milliseconds of processor time the whole process has used so far.
qint64 ProcessorMilliseconds();

class ProcessorClock {
 public:
  ProcessorClock() : start_(ProcessorMilliseconds()) {}

  // Milliseconds of processor time since the clock was made.
  qint64 Elapsed() const { return ProcessorMilliseconds() - start_; }

 private:
  qint64 start_;
};

}  // namespace forms_test
