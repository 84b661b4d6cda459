// deposit-schedule: one run of the Calculate command on the command line. The lines go to
// standard output exactly as the output area receives them, each followed by "\n", or as
// the rows of a table.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/GrowthSchedule.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "cli/CommandLine.h"
#include "cli/CsvRows.h"
#include "cli/LineWriter.h"
#include "cli/OutputStreams.h"
#include "cli/QuotedText.h"
#include "platform/Console.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitWrongUse = 2;

// The error's message as the terminal gets it: a rejected text is shown quoted, so that
// none of its bytes reaches the terminal raw; the rest of the message is the core's own.
std::string ShownMessage(const calc::Exception& error) {
  std::string_view message = error.Message();
  if (const auto* convert = dynamic_cast<const calc::EConvertError*>(&error)) {
    const std::string& text = convert->Text();
    const std::string asNamed = "'" + text + "'";
    if (message.starts_with(asNamed)) {
      message.remove_prefix(asNamed.size());
      return calc::WithFullStop(cli::QuotedText(text) + std::string(message));
    }
  }
  return calc::WithFullStop(message);
}

// The message for standard output that failed, or nothing when its reader went away: a
// reader that stops early (`| head`) has all it wanted.
std::string WriteFailureLine(const cli::OutputFailed& failure) {
  if (failure.readerWentAway) return {};
  return cli::MessageLine(std::string("cannot write the output: ") + std::strerror(failure.error));
}

int RunSchedule(const cli::RunOptions& options, cli::OutputStreams& streams) {
  calc::InitArithmetic();
  if (options.decimalMark) {
    calc::DecimalMark = *options.decimalMark;
  } else {
    calc::ReadDecimalMark();
  }
  cli::LineWriter writer(streams);
  cli::CsvRows rows(writer, calc::DecimalMark);
  calc::LineSink& output =
      options.format == cli::Format::kCsv ? static_cast<calc::LineSink&>(rows) : writer;
  try {
    calc::GrowthSchedule(options.amount, options.percent, options.periods, output);
  } catch (const calc::Exception& error) {
    // The lines of the run before the error stay; the error is told even when they could
    // not be written.
    try {
      writer.Flush();
    } catch (const cli::OutputFailed& failure) {
      streams.Report(WriteFailureLine(failure));
    }
    streams.Report(cli::MessageLine(ShownMessage(error)));
    return kExitFailure;
  }
  writer.Flush();
  return kExitSuccess;
}

int Run(const std::vector<std::string>& arguments, cli::OutputStreams& streams) {
  const cli::CommandLine line = cli::ReadCommandLine(arguments);
  switch (line.action) {
    case cli::CommandLine::Action::kWrongUse:
      streams.Report(cli::MessageLine(line.wrongUse) +
                     "Try 'deposit-schedule --help' for more information.\n");
      return kExitWrongUse;
    case cli::CommandLine::Action::kHelp:
      streams.Write(cli::HelpText());
      break;
    case cli::CommandLine::Action::kVersion:
      streams.Write(cli::VersionText());
      break;
    case cli::CommandLine::Action::kRun:
      if (const int status = RunSchedule(line.run, streams); status != kExitSuccess) {
        return status;
      }
      break;
  }
  streams.Close();
  return kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  cli::OutputStreams streams(platform::LocaleOutputCharset());
  // The texts of the command line point into `arguments`, which lives as long as the run.
  const std::vector<std::string> arguments = platform::CommandLineArguments(argc, argv);
  try {
    return Run(arguments, streams);
  } catch (const cli::OutputFailed& failure) {
    const std::string line = WriteFailureLine(failure);
    if (line.empty()) return kExitSuccess;
    streams.Report(line);
    return kExitFailure;
  }
}
