// A long run on a clock of the test's own: lines appended to an output area, one every 20 us
// or so as a slow schedule appends them, for as long as the test says, however fast or busy
// the machine. Called inside a handler of the area's form, so that the form's run shows its
// progress.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <string_view>

#include "forms/HandlerRun.h"
#include "forms/TMemo.h"

namespace forms_test {

// Whether the busy pointer is shown: a run has shown its progress.
inline bool BusyPointer() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Appends `line` to `memo` until `done()`, asked before each line, is true. `clock`, started
// by the caller no later than the run, paces the lines; after 100 progress intervals of it the
// lines stop whatever `done` says, for the caller's checks to fail rather than its test to
// hang.
template <typename Done>
void AppendLinesUntil(forms::TMemo& memo, const QElapsedTimer& clock, std::string_view line,
                      Done&& done) {
  constexpr qint64 kNanosecondsPerLine = 20000;
  const qint64 giveUpAfter = 100 * forms::HandlerRun::kProgressInterval.count();
  const qint64 start = clock.nsecsElapsed();
  for (qint64 count = 0; !done() && clock.elapsed() < giveUpAfter; ++count) {
    while (clock.nsecsElapsed() - start < count * kNanosecondsPerLine) {
    }
    memo.AppendLine(line);
  }
}

// The same until `clock` has passed `least` and the run has shown its progress.
inline void AppendLinesFor(forms::TMemo& memo, const QElapsedTimer& clock,
                           std::chrono::milliseconds least, std::string_view line) {
  AppendLinesUntil(memo, clock, line,
                   [&] { return clock.elapsed() >= least.count() && BusyPointer(); });
}

}  // namespace forms_test
