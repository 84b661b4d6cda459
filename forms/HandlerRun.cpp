#include "forms/HandlerRun.h"

#include <QApplication>

#include <algorithm>

namespace forms {

HandlerRun::Scope::Scope(HandlerRun* run) : run_(run) {
  if (run_ != nullptr) run_->Begin();
}

HandlerRun::Scope::~Scope() {
  if (ended_) return;
  try {
    End();
  } catch (...) {
    // The error already on its way out is the one to report.
  }
}

void HandlerRun::Scope::End() {
  if (run_ == nullptr) return;
  if (!ended_) {
    ended_ = true;
    --run_->depth_;
  }
  run_->HandOverAll();
  if (run_->depth_ == 0 && run_->busyCursor_) {
    run_->busyCursor_ = false;
    QApplication::restoreOverrideCursor();
  }
}

void HandlerRun::Begin() {
  if (depth_++ == 0) sinceProgress_.start();
}

void HandlerRun::HandOverAll() {
  // One at a time off the list: should a hand-over fail, a second End finishes the rest.
  while (!held_.empty()) {
    const Held held = held_.back();
    held_.pop_back();
    if (held.widget != nullptr) held.output->HandOver();
  }
}

void HandlerRun::HoldBack(QObject& widget, HeldOutput& output) {
  // A widget gone leaves its entry with a null pointer, so one made at its address is new.
  const bool registered = std::any_of(held_.begin(), held_.end(), [&](const Held& held) {
    return held.widget == &widget && held.output == &output;
  });
  if (!registered) held_.push_back({&widget, &output});
}

bool HandlerRun::ProgressDue() {
  if (depth_ == 0 || sinceProgress_.elapsed() < kProgressInterval.count()) return false;
  sinceProgress_.restart();
  if (!busyCursor_) {
    busyCursor_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  return true;
}

}  // namespace forms
