// The runs of a form's command handlers, each from the click to its return, as the guard
// around every handler sees them. Each form has one; a handler runs on the form of the
// control that called it. While a run lasts, the form's controls may hold back output and
// hand it to their widgets in one piece when it ends; a run that goes on for long shows what
// it has done so far at regular moments and shows the busy pointer. No window message is
// taken while it runs.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <vector>

namespace forms {

// Output that a control holds back during a run; the run hands it over when it ends.
class HeldOutput {
 public:
  // Gives the widget everything held back, if anything still is.
  virtual void HandOver() = 0;

 protected:
  ~HeldOutput() = default;
};

class HandlerRun {
 public:
  // How often a long run shows its progress, and how long a run lasts before it is long.
  static constexpr std::chrono::milliseconds kProgressInterval{100};

  // One handler's run on a form, for as long as this object lives: it starts when it is
  // made and ends at End, or when it goes for an error that is no std::exception. Handlers
  // may run inside one another; the outermost run is the one that shows the busy pointer.
  class Scope {
   public:
    // `run`: that of the handler's form, or null for a handler of no form, whose run holds
    // nothing back.
    explicit Scope(HandlerRun* run);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Hands over every output held back; when this is the outermost run, also restores the
    // pointer. The guard calls it when the handler returns and before an error box opens.
    void End();

   private:
    HandlerRun* run_;
    bool ended_ = false;
  };

  HandlerRun() = default;
  HandlerRun(const HandlerRun&) = delete;
  HandlerRun& operator=(const HandlerRun&) = delete;

  // Whether a handler of the form is running now.
  bool Active() const { return depth_ > 0; }
  // Registers `output`, a part of `widget`, to be handed over when the run ends; registering
  // it again before then changes nothing. A widget that goes away meanwhile is left out.
  // Only while Active().
  void HoldBack(QObject& widget, HeldOutput& output);
  // True at most once per kProgressInterval of a running handler, from the first interval
  // on: the moment to show what it has appended so far. The first time, the pointer becomes
  // the busy cursor until the outermost run ends.
  bool ProgressDue();

 private:
  struct Held {
    QPointer<QObject> widget;
    HeldOutput* output;
  };

  void Begin();
  void HandOverAll();

  int depth_ = 0;  // handlers running inside one another
  QElapsedTimer sinceProgress_;
  bool busyCursor_ = false;
  std::vector<Held> held_;
};

}  // namespace forms
