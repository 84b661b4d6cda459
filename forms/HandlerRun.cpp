#include "forms/HandlerRun.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace forms {

namespace {

// One thread runs every handler, so the state of the running one is the process's.
struct RunState {
  int depth = 0;  // handlers running inside one another
  QElapsedTimer sinceProgress;
  bool busyCursor = false;
  std::vector<HeldOutput*> held;
};

RunState& State() {
  static RunState state;
  return state;
}

}  // namespace

HandlerRun::HandlerRun() {
  RunState& state = State();
  if (state.depth++ == 0) state.sinceProgress.start();
}

HandlerRun::~HandlerRun() {
  if (ended_) return;
  try {
    End();
  } catch (...) {
    // The error already on its way out is the one to report.
  }
}

void HandlerRun::End() {
  RunState& state = State();
  if (!ended_) {
    ended_ = true;
    --state.depth;
  }
  // One at a time off the list: should a hand-over fail, a second End finishes the rest.
  while (!state.held.empty()) {
    HeldOutput* output = state.held.back();
    state.held.pop_back();
    output->HandOver();
  }
  if (state.depth == 0 && state.busyCursor) {
    state.busyCursor = false;
    QApplication::restoreOverrideCursor();
  }
}

bool HandlerRun::Active() {
  return State().depth > 0;
}

void HandlerRun::HoldBack(HeldOutput& output) {
  std::vector<HeldOutput*>& held = State().held;
  if (std::find(held.begin(), held.end(), &output) == held.end()) held.push_back(&output);
}

void HandlerRun::Forget(HeldOutput& output) {
  std::vector<HeldOutput*>& held = State().held;
  held.erase(std::remove(held.begin(), held.end(), &output), held.end());
}

bool HandlerRun::ProgressDue() {
  RunState& state = State();
  if (state.depth == 0 || state.sinceProgress.elapsed() < kProgressInterval.count()) return false;
  state.sinceProgress.restart();
  if (!state.busyCursor) {
    state.busyCursor = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  return true;
}

}  // namespace forms
