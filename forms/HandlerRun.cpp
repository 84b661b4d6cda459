#include "forms/HandlerRun.h"

#include <QApplication>
#include <QElapsedTimer>

#include <utility>
#include <vector>

namespace forms {

namespace {

struct Held {
  QPointer<QObject> widget;
  HeldOutput* output;
};

int depth = 0;  // handlers running inside one another
QElapsedTimer sinceProgress;
bool busyCursor = false;
std::vector<Held> held;

}  // namespace

HandlerRun::HandlerRun() {
  if (depth++ == 0) sinceProgress.start();
}

HandlerRun::~HandlerRun() {
  try {
    End();
  } catch (...) {
    // The error already on its way out is the one to report.
  }
}

void HandlerRun::End() {
  if (!std::exchange(ended_, true)) --depth;
  while (!held.empty()) {
    const Held next = held.back();
    held.pop_back();
    if (next.widget != nullptr) next.output->HandOver();
  }
  if (depth == 0 && std::exchange(busyCursor, false)) QApplication::restoreOverrideCursor();
}

bool HandlerRun::Active() {
  return depth > 0;
}

void HandlerRun::HoldBack(QObject& widget, HeldOutput& output) {
  // Once per hand-over is enough; a widget gone leaves a null pointer, so one made at its
  // address is new.
  if (held.empty() || held.back().widget != &widget || held.back().output != &output) {
    held.push_back({&widget, &output});
  }
}

bool HandlerRun::ProgressDue() {
  if (depth == 0 || sinceProgress.elapsed() < kProgressInterval.count()) return false;
  sinceProgress.restart();
  if (!std::exchange(busyCursor, true)) QApplication::setOverrideCursor(Qt::WaitCursor);
  return true;
}

}  // namespace forms
