// The run of one command handler, from the click to its return, as the guard around every
// handler sees it. While it lasts, controls may hold back output and hand it to their widgets
// in one piece when it ends; a run that goes on for long shows what it has done so far at
// regular moments and shows the busy pointer. No window message is taken while it runs.
#pragma once

#include <chrono>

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

  HandlerRun();
  // Ends the run if End has not: for an error that is no std::exception on its way out.
  ~HandlerRun();
  HandlerRun(const HandlerRun&) = delete;
  HandlerRun& operator=(const HandlerRun&) = delete;

  // Hands over every output held back; when this is the outermost run, also restores the
  // pointer. The guard calls it when the handler returns and before an error box opens.
  void End();

  // Whether a handler is running now.
  static bool Active();
  // Registers `output` to be handed over when the run ends; registering it again before then
  // changes nothing. Only while Active().
  static void HoldBack(HeldOutput& output);
  // Takes `output` off the list without handing it over: it is going away.
  static void Forget(HeldOutput& output);
  // True at most once per kProgressInterval of a running handler, from the first interval
  // on: the moment to show what it has appended so far. The first time, the pointer becomes
  // the busy cursor until the outermost run ends.
  static bool ProgressDue();

 private:
  bool ended_ = false;
};

}  // namespace forms
