// deposit-schedule: one run of the Calculate command on the command line. The lines go to
// standard output exactly as the output area receives them, each followed by "\n".

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/GrowthSchedule.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "platform/Console.h"

namespace {

constexpr std::string_view kProgram = "deposit-schedule";
constexpr std::string_view kUsage =
    "usage: deposit-schedule [--decimal-mark C] AMOUNT PERCENT PERIODS\n"
    "\n"
    "Writes the growth schedule of a deposit: the amount at the start of every period,\n"
    "a separator line, the summary line and an empty line.\n"
    "AMOUNT, PERCENT (per period) and PERIODS are whole numbers, read exactly as given.\n"
    "\n"
    "  --decimal-mark C  write numbers with the one-byte decimal mark C instead of the\n"
    "                    one of the user's locale\n"
    "  --help            show this text\n"
    "  --                end of options: every later argument is a text\n";

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void WriteTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

[[noreturn]] void UsageError(std::string_view reason) {
  std::string text(kProgram);
  text += ": ";
  text += reason;
  text += "\n";
  text += kUsage;
  WriteTo(stderr, text);
  std::exit(kExitUsage);
}

struct Arguments {
  std::optional<char> decimalMark;
  std::string_view amount;
  std::string_view percent;
  std::string_view periods;
};

char DecimalMarkFrom(std::string_view value) {
  if (value.size() != 1) UsageError("the decimal mark must be exactly one byte");
  return value.front();
}

// Options are recognised by exact match and only before the first text; "--" ends them.
Arguments ParseArguments(const std::vector<std::string>& argv) {
  const auto argc = static_cast<int>(argv.size());
  constexpr std::string_view kMarkOption = "--decimal-mark";
  Arguments arguments;
  int next = 1;
  for (; next < argc; ++next) {
    const std::string_view argument = argv[next];
    if (argument == "--") {
      ++next;
      break;
    }
    if (argument == "--help") {
      WriteTo(stdout, kUsage);
      std::exit(EXIT_SUCCESS);
    }
    if (argument == kMarkOption) {
      if (++next == argc) UsageError("--decimal-mark needs a value");
      arguments.decimalMark = DecimalMarkFrom(argv[next]);
    } else if (argument.starts_with(kMarkOption) && argument[kMarkOption.size()] == '=') {
      arguments.decimalMark = DecimalMarkFrom(argument.substr(kMarkOption.size() + 1));
    } else {
      break;
    }
  }
  if (argc - next != 3) UsageError("expected three texts: AMOUNT PERCENT PERIODS");
  arguments.amount = argv[next];
  arguments.percent = argv[next + 1];
  arguments.periods = argv[next + 2];
  return arguments;
}

// Thrown out of the run when standard output can take no more.
struct OutputClosed {};

// Collects lines into large chunks, so that a run of many periods costs one write per chunk
// and its memory stays flat. It has no limit: every line of any run is printed.
class LineWriter : public calc::LineSink {
 public:
  // A chunk is written as soon as it reaches kChunkSize, so it never grows past twice that.
  LineWriter() { chunk_.reserve(2 * kChunkSize); }

  void AppendLine(std::string_view line) override {
    chunk_ += line;
    chunk_ += '\n';
    if (chunk_.size() >= kChunkSize) Flush();
  }

  void Flush() {
    if (chunk_.empty()) return;
    const std::size_t size = chunk_.size();
    const std::size_t written = std::fwrite(chunk_.data(), 1, size, stdout);
    chunk_.clear();
    if (written != size) Fail();
  }

 private:
  static constexpr std::size_t kChunkSize = std::size_t{1} << 16;

  [[noreturn]] static void Fail() {
    // A reader that went away (`| head`) ends the run quietly; any other failure to write is
    // a real error and must not end as a success.
    if (platform::ReaderWentAway(errno)) throw OutputClosed{};
    std::string text(kProgram);
    text += ": cannot write the output: ";
    text += std::strerror(errno);
    text += "\n";
    WriteTo(stderr, text);
    std::exit(kExitFailure);
  }

  std::string chunk_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  // The texts point into `argumentTexts`, which lives as long as the run.
  const std::vector<std::string> argumentTexts = platform::CommandLineArguments(argc, argv);
  const Arguments arguments = ParseArguments(argumentTexts);

  calc::InitArithmetic();
  if (arguments.decimalMark) {
    calc::DecimalMark = *arguments.decimalMark;
  } else {
    calc::ReadDecimalMark();
  }

  // The chunks are written by LineWriter itself; stdio only passes them on.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  LineWriter writer;
  try {
    try {
      calc::GrowthSchedule(arguments.amount, arguments.percent, arguments.periods, writer);
      writer.Flush();
    } catch (const calc::Exception& error) {
      writer.Flush();  // the lines of the run before the error stay
      std::string text(kProgram);
      text += ": ";
      text += calc::WithFullStop(error.Message());
      text += "\n";
      WriteTo(stderr, text);
      return kExitFailure;
    }
  } catch (const OutputClosed&) {
    return EXIT_SUCCESS;
  }
  return EXIT_SUCCESS;
}
