// The Calculate command: the lines of a deposit's growth under compound interest.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

namespace calc {

// The fixed texts of the schedule's lines: the separator line, and the words of the summary
// line between the final amount and the ratio and after the ratio.
inline constexpr std::string_view kSeparatorLine = "---------------";
inline constexpr std::string_view kIncreasedBy = " увеличилась в ";
inline constexpr std::string_view kTimes = " раз";

// Where the schedule's lines go: an output with room for so many more characters, or
// without a limit. A line of n characters takes n + 1 with its break; one that does not fit
// is dropped whole and leaves the room as it was, and each line is judged on its own. While
// a run writes to it nothing else does, so the room only shrinks: a line that did not fit
// once never will. Characters are counted as the output counts them; period lines are
// ASCII, so their bytes are their characters.
class LineSink {
 public:
  // Takes one line, without its line break, and keeps it where it fits.
  virtual void AppendLine(std::string_view line) = 0;

  // Whether a line of `length` characters goes in now.
  bool Fits(std::size_t length) const { return length < room_; }

 protected:
  LineSink() = default;
  LineSink(const LineSink&) = default;
  LineSink& operator=(const LineSink&) = default;
  ~LineSink() = default;

  // Tells the room left whenever it changes; an output without a limit never calls it.
  void SetRoom(std::size_t room) { room_ = room; }
  std::size_t Room() const { return room_; }

 private:
  std::size_t room_ = std::numeric_limits<std::size_t>::max();
};

// Compounds the amount period by period and hands every line to `output` as soon as it
// exists: the amount at the start of each period, the separator, the summary line and an
// empty line. An error (EConvertError, EInvalidOp, EOverflow) ends the run at once; the lines
// handed over before it stay handed over.
//
// Period lines that `output` says would be dropped are not handed over, and need not be
// written: every period's arithmetic still runs with its fault checks, and where the amount
// starts to repeat (a fixed point, or a cycle of two periods) and its lines no longer fit,
// the periods left are not run, since each would repeat one already run. The output, the
// error and the fault flags left behind are those of handing over every line; the separator,
// the summary line and the empty line are always handed over.
void GrowthSchedule(std::string_view amountText, std::string_view percentText,
                    std::string_view periodsText, LineSink& output);

}  // namespace calc
