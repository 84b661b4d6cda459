#include "cli/CsvRows.h"

#include <charconv>

namespace cli {

namespace {

constexpr std::string_view kPeriodHeader = "period";
constexpr std::string_view kAmountHeader = "amount";
constexpr std::string_view kFinalAmount = "final amount";
constexpr std::string_view kGrowthFactor = "growth factor";

}  // namespace

CsvRows::CsvRows(calc::LineSink& rows, char decimalMark)
    : rows_(rows), separator_(decimalMark == ',' ? ';' : ',') {}

void CsvRows::AppendLine(std::string_view line) {
  if (!headerWritten_) {
    WriteRow(kPeriodHeader, kAmountHeader);
    headerWritten_ = true;
  }
  switch (next_) {
    case Next::kPeriodOrSeparator: {
      if (line == calc::kSeparatorLine) {
        next_ = Next::kSummary;
        return;
      }
      char number[16];
      const auto end = std::to_chars(number, number + sizeof number, ++period_).ptr;
      WriteRow(std::string_view(number, static_cast<std::size_t>(end - number)), line);
      return;
    }
    case Next::kSummary: {
      // "<final> увеличилась в <ratio> раз": number texts hold neither of the words.
      const std::size_t wordsAt = line.find(calc::kIncreasedBy);
      const std::string_view finalAmount = line.substr(0, wordsAt);
      std::string_view ratio;
      if (wordsAt != std::string_view::npos) {
        ratio = line.substr(wordsAt + calc::kIncreasedBy.size());
        if (ratio.ends_with(calc::kTimes)) ratio.remove_suffix(calc::kTimes.size());
      }
      WriteRow(kFinalAmount, finalAmount);
      WriteRow(kGrowthFactor, ratio);
      next_ = Next::kEmptyLine;
      return;
    }
    case Next::kEmptyLine:
      return;
  }
}

void CsvRows::WriteRow(std::string_view first, std::string_view second) {
  row_.clear();
  AppendField(first);
  row_ += separator_;
  AppendField(second);
  rows_.AppendLine(row_);
}

// A field with the separator, a quote mark or a line break (only an odd decimal mark can
// bring them) goes between quote marks, its quote marks doubled.
void CsvRows::AppendField(std::string_view field) {
  const char special[] = {separator_, '"', '\r', '\n'};
  if (field.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
    row_ += field;
    return;
  }
  row_ += '"';
  for (const char c : field) {
    if (c == '"') row_ += '"';
    row_ += c;
  }
  row_ += '"';
}

}  // namespace cli
