// The rows of a schedule written with each kind of decimal mark. The command line takes only
// printable marks, but the user's locale may give any byte: a line break or a quote mark in a
// number puts the field between quote marks, so that a spreadsheet reads one number there.
#include "cli/CsvRows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calc/GrowthSchedule.h"

namespace cli {
namespace {

// Keeps the rows, each with its line break, as one text.
class RowText final : public calc::LineSink {
 public:
  void AppendLine(std::string_view line) override {
    text += line;
    text += '\n';
  }
  std::string text;
};

struct MarkCase {
  std::string_view name;
  char mark;
  std::string_view rows;
};

const MarkCase kMarkCases[] = {
    {"comma: fields separated by semicolons", ',',
     "period;amount\n1;100\n2;105\nfinal amount;110,25\ngrowth factor;1,1025\n"},
    {"point", '.', "period,amount\n1,100\n2,105\nfinal amount,110.25\ngrowth factor,1.1025\n"},
    {"semicolon: not the separator then", ';',
     "period,amount\n1,100\n2,105\nfinal amount,110;25\ngrowth factor,1;1025\n"},
    {"quote mark, doubled", '"',
     "period,amount\n1,100\n2,105\nfinal amount,\"110\"\"25\"\ngrowth factor,\"1\"\"1025\"\n"},
    {"line feed", '\n',
     "period,amount\n1,100\n2,105\nfinal amount,\"110\n25\"\ngrowth factor,\"1\n1025\"\n"},
    {"carriage return", '\r',
     "period,amount\n1,100\n2,105\nfinal amount,\"110\r25\"\ngrowth factor,\"1\r1025\"\n"},
};

TEST(CsvRowsTest, QuotesWhatTheMarkBrings) {
  for (const MarkCase& c : kMarkCases) {
    RowText output;
    CsvRows rows(output, c.mark);
    const std::string mark(1, c.mark);
    const std::string summary = "110" + mark + "25" + std::string(calc::kIncreasedBy) + "1" + mark +
                                "1025" + std::string(calc::kTimes);
    for (const std::string_view line :
         {std::string_view("100"), std::string_view("105"), calc::kSeparatorLine,
          std::string_view(summary), std::string_view()}) {
      rows.AppendLine(line);
    }
    EXPECT_EQ(output.text, c.rows) << c.name;
  }
}

}  // namespace
}  // namespace cli
