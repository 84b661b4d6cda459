// The run of the command handlers, from a click to the handler's return, with every handler
// it calls inside it. One thread runs them all and takes no window message meanwhile, so there
// is one run at a time. While it lasts, output areas hold their lines back and hand them to
// their widgets in one piece when it ends; a run that goes on for long shows what it has done
// so far at regular moments, under the busy pointer. When the outermost handler returns, each
// area it appended lines to hears so (TMemo::CommandEnded), and hears it as well when the run
// ends by an error.
#pragma once

#include <chrono>

namespace forms {

class TMemo;

class HandlerRun {
 public:
  // How often a long run shows its progress, and how long a run lasts before it is long.
  static constexpr std::chrono::milliseconds kProgressInterval{100};

  // One handler's part of the run, from when this is made to End, or to its destruction when
  // the handler leaves by an error: the run ends with the outermost one.
  HandlerRun();
  ~HandlerRun();
  HandlerRun(const HandlerRun&) = delete;
  HandlerRun& operator=(const HandlerRun&) = delete;

  // Hands every area's held lines to its widget and, at the end of the outermost handler,
  // restores the pointer and tells the areas that took lines that the command returned.
  // Throws what a hand-over throws; the area that failed is taken off first, so that a second
  // End, as the destructor does, goes on with the rest.
  void End();

  // Whether a handler is running now.
  static bool Active();
  // Registers `memo`, which holds lines back, to hand them over when the handler ends; an
  // area that goes away meanwhile is left out. Only while Active().
  static void HoldBack(TMemo& memo);
  // Registers `memo`, which took lines, to hear how the command ended; an area that goes away
  // meanwhile is left out. Once per command is enough. Only while Active().
  static void TellEnd(TMemo& memo);
  // True at most once per kProgressInterval of a run, from the first interval on: the moment
  // to show what it has appended so far. The first time, the pointer becomes the busy cursor.
  static bool ProgressDue();

 private:
  // Ends this handler's part; `returned`: the handler returned rather than left by an error.
  void Finish(bool returned);

  bool ended_ = false;
};

}  // namespace forms
