// deposit-schedule: one run of the Calculate command on the command line. The lines go to
// standard output exactly as the output area receives them, each followed by "\n", or as
// the rows of a table.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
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
  const auto* convert = dynamic_cast<const calc::EConvertError*>(&error);
  if (convert == nullptr || !convert->EchoesText()) return calc::WithFullStop(error.Message());
  return cli::QuotedText(convert->Text()) + calc::WithFullStop(convert->AfterText());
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
  } catch (const std::bad_alloc&) {
    // The lines computed before memory ran out stay too, where they can still be written;
    // main tells the shortage itself.
    try {
      writer.Flush();
    } catch (const cli::OutputFailed&) {
    }
    throw;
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

// The whole program but for what it cannot tell in its usual words.
int RunProgram(int argc, char** argv) {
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

// A line of the program's own or the library's ASCII words on standard error, written as it
// is: it needs no memory (standard error has no buffer of its own, and ASCII is the same in
// every charset).
void ReportFixed(const char* message) {
  std::fputs("deposit-schedule: ", stderr);
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
}

std::terminate_handler defaultTerminate = nullptr;

// Memory so short that not even the object of a throw can be made ends the program through
// std::terminate with no exception active. Nothing else gets there so: the program starts no
// thread and rethrows only inside its handlers. Any other end there is left as it was.
[[noreturn]] void TerminateWithoutMemory() {
  if (std::current_exception() == nullptr) {
    ReportFixed("out of memory");
    std::exit(kExitFailure);
  }
  if (defaultTerminate != nullptr) defaultTerminate();
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  defaultTerminate = std::set_terminate(TerminateWithoutMemory);
  // Whatever leaves the run is told and ends it with status 1; memory that ran out, above
  // all, can be told only in words that need none.
  try {
    return RunProgram(argc, argv);
  } catch (const std::bad_alloc&) {
    ReportFixed("out of memory");
  } catch (const std::exception& error) {
    ReportFixed(error.what());
  }
  return kExitFailure;
}
