// One run of the Calculate command for the web page's worker: the schedule of the three texts,
// its lines handed to JavaScript in batches and its error, if any, in the parts the page shows.
// The page's script and its worker are the rest of the page; the two functions declared
// extern "C" without a body here are theirs (web/ScheduleImports.js).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/GrowthSchedule.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"

extern "C" {
// Takes `size` bytes of UTF-8 at `lines`: whole lines, each closed by "\n".
void deposit_take_lines(const char* lines, std::size_t size);
// Takes the error that ended the run. `echoed`: the text the message quotes (what the user
// typed), or null where it quotes none; `rest`: the message after the quoted text, or the
// whole message, with its full stop. Both UTF-8.
void deposit_take_error(const char* echoed, std::size_t echoedSize, const char* rest,
                        std::size_t restSize);
}

namespace {

// What the user is told of an error that is none of the calculation's.
constexpr std::string_view kOutOfMemory = "Out of memory.";
constexpr std::string_view kInternalError = "An internal error stopped the command.";

// The lines of one run, counted as the page's output area counts its text: in UTF-16 units,
// a line break as one. Period lines are ASCII; the summary line has Cyrillic words, each
// letter two bytes of UTF-8 and one unit of UTF-16.
class PageLines final : public calc::LineSink {
 public:
  // `room`: the units the area has left. `mark`: the decimal mark as the page shows it, one
  // UTF-16 unit; the schedule writes ".", which stands in for a mark beyond ASCII.
  PageLines(std::size_t room, char16_t mark) : mark_(mark) {
    SetRoom(room);
    batch_.reserve(kBatchSize + kBatchSize / 4);
  }

  void AppendLine(std::string_view line) override {
    std::size_t units = 0;
    for (const char c : line) units += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (!Fits(units)) return;
    if (mark_ < 0x80) {
      batch_ += line;
    } else {
      for (const char c : line) {
        if (c == '.') {
          AppendUtf8(mark_);
        } else {
          batch_ += c;
        }
      }
    }
    batch_ += '\n';
    SetRoom(Room() - units - 1);
    if (batch_.size() >= kBatchSize) Flush();
  }

  void Flush() {
    if (batch_.empty()) return;
    deposit_take_lines(batch_.data(), batch_.size());
    batch_.clear();
  }

 private:
  // About thirty messages to the page for a full area: few enough to cost nothing, small
  // enough that the page draws the first lines at once.
  static constexpr std::size_t kBatchSize = std::size_t{1} << 14;

  void AppendUtf8(char16_t unit) {
    if (unit < 0x800) {
      batch_ += static_cast<char>(0xC0 | (unit >> 6));
    } else {
      batch_ += static_cast<char>(0xE0 | (unit >> 12));
      batch_ += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    }
    batch_ += static_cast<char>(0x80 | (unit & 0x3F));
  }

  const char16_t mark_;
  std::string batch_;
};

void TakeError(std::string_view rest) {
  deposit_take_error(nullptr, 0, rest.data(), rest.size());
}

}  // namespace

// Runs the schedule of `amount`, `percent` and `periods` (UTF-8, each `...Size` bytes) with the
// decimal mark `mark` (one UTF-16 unit that is no surrogate) for an area with `room` units
// left. Every line that fits goes to deposit_take_lines before the run returns; an error goes
// to deposit_take_error after the lines that came before it.
extern "C" void deposit_schedule_run(const char* amount, std::size_t amountSize,
                                     const char* percent, std::size_t percentSize,
                                     const char* periods, std::size_t periodsSize,
                                     std::uint32_t mark, std::uint32_t room) {
  const auto markUnit = static_cast<char16_t>(mark);
  calc::InitArithmetic();
  calc::DecimalMark = markUnit < 0x80 ? static_cast<char>(markUnit) : '.';
  PageLines lines(room, markUnit);
  try {
    calc::GrowthSchedule({amount, amountSize}, {percent, percentSize}, {periods, periodsSize},
                         lines);
    lines.Flush();
  } catch (const calc::EConvertError& error) {
    lines.Flush();
    if (error.EchoesText()) {
      const std::string rest = calc::WithFullStop(error.AfterText());
      deposit_take_error(error.Text().data(), error.Text().size(), rest.data(), rest.size());
    } else {
      TakeError(calc::WithFullStop(error.Message()));
    }
  } catch (const calc::Exception& error) {
    lines.Flush();
    TakeError(calc::WithFullStop(error.Message()));
  } catch (const std::bad_alloc&) {
    lines.Flush();
    TakeError(kOutOfMemory);
  } catch (const std::exception&) {
    lines.Flush();
    TakeError(kInternalError);
  }
}
