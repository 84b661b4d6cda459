// The schedule as a table for spreadsheets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/GrowthSchedule.h"

namespace cli {

// Turns the schedule's lines, as they come, into rows handed to `rows`: the header
// "period,amount", one row per period line with the period's number from 1, then
// "final amount" and "growth factor" with the two numbers of the summary line. The
// separator line and the empty line make no row. The fields are separated by ";" when the
// decimal mark is ",", else by ",", so that a number text never holds the separator.
// The header comes with the first line: a run that fails before any line makes no row.
class CsvRows final : public calc::LineSink {
 public:
  CsvRows(calc::LineSink& rows, char decimalMark);

  void AppendLine(std::string_view line) override;

 private:
  void WriteRow(std::string_view first, std::string_view second);
  void AppendField(std::string_view field);

  calc::LineSink& rows_;
  const char separator_;
  enum class Next { kPeriodOrSeparator, kSummary, kEmptyLine };
  Next next_ = Next::kPeriodOrSeparator;
  bool headerWritten_ = false;
  std::uint32_t period_ = 0;
  std::string row_;
};

}  // namespace cli
