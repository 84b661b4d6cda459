// Any three texts (the input split at its first two line breaks) through a whole run: lines
// in the order of a schedule, the run ends normally or with an error, and the arithmetic
// mode is the start-up one afterwards. Long runs are cut to keep each input fast. The same
// run into a small output (its size from the input's length) must keep what that output
// keeps of every line, with the same ending and the same error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Exceptions.h"
#include "calc/GrowthSchedule.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "tests/calc/RecordingOutput.h"

namespace {

constexpr std::int32_t kMostPeriods = 2000;
constexpr std::string_view kSeparatorLine = "---------------";

// Runs the schedule and gives the message of the error that ended it, if any.
std::string ErrorOf(std::string_view amount, std::string_view percent, std::string_view periods,
                    calc::LineSink& output) {
  try {
    calc::GrowthSchedule(amount, percent, periods, output);
  } catch (const calc::Exception& error) {
    return error.Message();
  }
  return {};
}

std::string_view NextText(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view text = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  calc::InitArithmetic();
  calc::DecimalMark = ',';
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view amount = NextText(input);
  const std::string_view percent = NextText(input);
  std::string_view periods = input;

  std::int32_t periodCount = 0;
  try {
    periodCount = calc::TextToInt(periods);
  } catch (const calc::EConvertError&) {
  }
  if (periodCount > kMostPeriods) periods = "2000";
  const std::size_t periodLines = periodCount > 0 ? std::min(periodCount, kMostPeriods) : 0;

  calc::RecordingOutput everyLine;
  const std::string error = ErrorOf(amount, percent, periods, everyLine);
  const std::vector<std::string>& lines = everyLine.Kept();
  const bool finished = error.empty();

  if (lines.size() > periodLines + 3) std::abort();
  for (std::size_t line = 0; line < lines.size() && line < periodLines; ++line) {
    if (lines[line].empty() || lines[line].size() > 23) std::abort();
  }
  if (finished) {
    if (lines.size() != periodLines + 3 || lines[periodLines] != kSeparatorLine ||
        !lines.back().empty()) {
      std::abort();
    }
  } else if (!lines.empty() && lines.back().empty()) {
    std::abort();  // the empty line ends a run that went through
  }
  if (calc::ControlWord() != calc::DefaultControlWord) std::abort();

  calc::RecordingOutput expected(size % 97);
  for (const std::string& line : lines) expected.AppendLine(line);
  calc::RecordingOutput small(size % 97);
  const std::string smallError = ErrorOf(amount, percent, periods, small);
  if (smallError != error || small.Kept() != expected.Kept() ||
      small.Ending() != expected.Ending()) {
    std::abort();
  }
  return 0;
}
