#include "forms/HandlerRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <utility>
#include <vector>

#include "forms/TMemo.h"

namespace forms {

namespace {

int depth = 0;  // handlers running inside one another
QElapsedTimer sinceProgress;
bool busyCursor = false;
// The areas holding lines back; one that goes away leaves a null pointer.
std::vector<QPointer<TMemo>> held;
// The areas that took lines in this command, outer and inner handlers together.
std::vector<QPointer<TMemo>> toTell;

}  // namespace

HandlerRun::HandlerRun() {
  if (depth++ == 0) sinceProgress.start();
}

HandlerRun::~HandlerRun() {
  try {
    Finish(false);
  } catch (...) {
    // The error already on its way out is the one to report.
  }
}

void HandlerRun::End() {
  Finish(true);
}

void HandlerRun::Finish(bool returned) {
  if (!std::exchange(ended_, true)) --depth;
  while (!held.empty()) {
    const QPointer<TMemo> memo = held.back();
    held.pop_back();
    if (memo != nullptr) memo->Flush();
  }
  if (depth > 0) return;
  if (std::exchange(busyCursor, false)) QApplication::restoreOverrideCursor();
  for (const QPointer<TMemo>& memo : std::exchange(toTell, {})) {
    if (memo != nullptr) memo->CommandEnded(returned);
  }
}

bool HandlerRun::Active() {
  return depth > 0;
}

void HandlerRun::HoldBack(TMemo& memo) {
  // Once per hand-over is enough. An area gone leaves a null pointer, so one made at its
  // address is new.
  if (held.empty() || held.back() != &memo) held.emplace_back(&memo);
}

void HandlerRun::TellEnd(TMemo& memo) {
  toTell.emplace_back(&memo);
}

bool HandlerRun::ProgressDue() {
  if (depth == 0 || sinceProgress.elapsed() < kProgressInterval.count()) return false;
  sinceProgress.restart();
  if (!std::exchange(busyCursor, true)) QApplication::setOverrideCursor(Qt::WaitCursor);
  return true;
}

}  // namespace forms
