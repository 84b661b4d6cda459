/*
 * Turns the argument vector into a CommandLine value and supplies the help and version texts;
 * nothing is printed here. ReadCommandLine walks the options from left to right, FindOption looks
 * each one up in a constant table, and Apply checks its value and stores it. The three arguments
 * left after the options become the texts of the run. The first error, or a request for help or
 * the version, ends the walk with a fresh result that drops the options read so far. The texts are
 * views, so the caller's vector must outlive the result and stay unchanged.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "cli/QuotedText.h"

#ifndef DEPOSIT_VERSION
#error "DEPOSIT_VERSION must name the project's version"
#endif
#ifndef DEPOSIT_PACKAGE
#error "DEPOSIT_PACKAGE must name the project"
#endif

namespace cli {

namespace {

// Kept in step by hand with kOptions, kFormats and ReadableDecimalMark: a change to any of them
// needs an edit here.
constexpr std::string_view kHelp =
    "Usage: deposit-schedule [OPTION]... AMOUNT PERCENT PERIODS\n"
    "Write the growth schedule of a deposit under compound interest: the amount at\n"
    "the start of every period, a separator line, a summary line with the final\n"
    "amount and the factor by which the deposit has grown, and an empty line.\n"
    "\n"
    "AMOUNT, PERCENT (the interest per period) and PERIODS are whole numbers,\n"
    "decimal or hexadecimal ($1F, 0x1F), read exactly as given: spaces count, and\n"
    "a text such as -5 is a number, not an option.\n"
    "\n"
    "Options are recognised only before the first number, and only when spelled\n"
    "out in full; any other argument that starts with -- there is wrong use.\n"
    "  --decimal-mark=C  write numbers with the decimal mark C instead of the one\n"
    "                    of the user's locale: one printable ASCII character other\n"
    "                    than a digit, '+', '-', 'E' and 'e'\n"
    "  --format=FORMAT   'lines' (the default): the lines described above;\n"
    "                    'csv': the header \"period,amount\", one row per period with\n"
    "                    its number from 1 and the amount at its start, then the\n"
    "                    rows \"final amount\" and \"growth factor\"; the fields are\n"
    "                    separated by ';' when the decimal mark is ',', else by ','\n"
    "  --help            display this help and exit\n"
    "  --version         output version information and exit\n"
    "  --                end the options: every later argument is a number\n"
    "An option's value may also follow as the next argument: --format csv.\n"
    "\n"
    "The output is in the character set of the user's locale (LC_ALL, LC_CTYPE,\n"
    "LANG); under the C or POSIX locale, and on Windows, it is UTF-8.\n"
    "\n"
    "Exit status: 0 on success; 1 when a number cannot be read, the arithmetic\n"
    "fails or the output cannot be written (what was computed before is written);\n"
    "2 on wrong use.\n";

enum class OptionKind { kDecimalMark, kFormat, kHelp, kVersion };

struct Option {
  std::string_view name;
  OptionKind kind;
  // When false, "--help=x" matches nothing and is reported as unrecognized.
  bool takesValue;
};

constexpr Option kOptions[] = {
    {"--decimal-mark", OptionKind::kDecimalMark, true},
    {"--format", OptionKind::kFormat, true},
    {"--help", OptionKind::kHelp, false},
    {"--version", OptionKind::kVersion, false},
};

struct FormatName {
  std::string_view name;
  Format format;
};

// Apply's error message spells these names out again, so a new format must be added there too.
constexpr FormatName kFormats[] = {{"lines", Format::kLines}, {"csv", Format::kCsv}};

// The option that `argument` names exactly, alone or as "NAME=VALUE"; `value` gets the part
// after "=".
const Option* FindOption(std::string_view argument, std::optional<std::string_view>& value) {
  for (const Option& option : kOptions) {
    if (argument == option.name) return &option;
    // For "--format=csv" the name has 8 characters and argument[8] is '=', which leaves "csv";
    // "--formats=csv" has 's' there and does not match. The size test keeps the index in range.
    if (option.takesValue && argument.starts_with(option.name) &&
        argument.size() > option.name.size() && argument[option.name.size()] == '=') {
      // "--format=" yields a value that is present but empty, so the next argument is not taken in
      // its place; Apply then rejects it.
      value = argument.substr(option.name.size() + 1);
      return &option;
    }
  }
  return nullptr;
}

CommandLine WrongUse(std::string reason) {
  CommandLine line;
  line.action = CommandLine::Action::kWrongUse;
  line.wrongUse = std::move(reason);
  return line;
}

CommandLine Only(CommandLine::Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

// Whether numbers written with `mark` still read as numbers, one to a line: a digit, a sign
// or an exponent letter would run into the digits around it, a control byte would split the
// line or act on the terminal, and a byte from 0x80 up is no character of UTF-8 by itself.
bool ReadableDecimalMark(char mark) {
  const auto byte = static_cast<unsigned char>(mark);
  constexpr std::string_view kPartsOfNumbers = "0123456789+-Ee";
  // The range admits the space (0x20) and leaves out the delete character (0x7F).
  return byte >= 0x20 && byte < 0x7F && kPartsOfNumbers.find(mark) == std::string_view::npos;
}

// Sets the option's value on `run`, or gives the reason it cannot be set.
std::optional<std::string> Apply(OptionKind kind, std::string_view value, RunOptions& run) {
  if (kind == OptionKind::kDecimalMark) {
    // Counts bytes, so a character that UTF-8 writes in two bytes is refused here, as is an empty
    // value; front() below relies on this.
    if (value.size() != 1) {
      return "invalid decimal mark " + QuotedText(value) + ": it must be exactly one byte";
    }
    if (!ReadableDecimalMark(value.front())) {
      return "invalid decimal mark " + QuotedText(value) +
             ": it must be a printable ASCII character other than a digit, '+', '-', 'E' and 'e'";
    }
    run.decimalMark = value.front();
    return std::nullopt;
  }
  // Every kind but kDecimalMark ends up here, so another option with a value needs its own branch
  // above. The match is case-sensitive: "CSV" fails.
  for (const FormatName& format : kFormats) {
    if (value == format.name) {
      run.format = format.format;
      return std::nullopt;
    }
  }
  return "invalid format " + QuotedText(value) + ": it must be 'lines' or 'csv'";
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  // With an empty vector this is 0, so the count of texts below is 0 and not a wrapped
  // subtraction.
  std::size_t next = std::min<std::size_t>(1, arguments.size());  // past argv[0], if any
  for (; next < arguments.size(); ++next) {
    const std::string_view argument = arguments[next];
    if (argument == "--") {
      // Steps past the "--" itself, so that it is not counted as a text.
      ++next;
      break;
    }
    if (!argument.starts_with("--")) break;  // the first text
    std::optional<std::string_view> value;
    const Option* option = FindOption(argument, value);
    if (option == nullptr) return WrongUse("unrecognized option " + QuotedText(argument));
    // Takes effect as soon as it is reached: later arguments go unchecked, but an earlier bad
    // option has already returned wrong use.
    if (option->kind == OptionKind::kHelp) return Only(CommandLine::Action::kHelp);
    if (option->kind == OptionKind::kVersion) return Only(CommandLine::Action::kVersion);
    if (!value) {
      // The next argument is the value whatever it looks like: in "--format --help", "--help" is
      // taken as a format and rejected.
      if (++next == arguments.size()) {
        return WrongUse("option '" + std::string(option->name) + "' requires a value");
      }
      value = arguments[next];
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    if (std::optional<std::string> reason = Apply(option->kind, *value, line.run)) {
      return WrongUse(std::move(*reason));
    }
  }
  // For a program name followed by --format csv 100 5 12, the size is 6 and next stops at 3,
  // leaving 3 texts. An option placed after the first number counts as a text and makes the total
  // wrong.
  const std::size_t texts = arguments.size() - next;
  if (texts != 3) {
    return WrongUse("expected three texts, AMOUNT PERCENT PERIODS, but got " +
                    std::to_string(texts));
  }
  line.run.amount = arguments[next];
  line.run.percent = arguments[next + 1];
  line.run.periods = arguments[next + 2];
  return line;
}

std::string_view HelpText() {
  return kHelp;
}

std::string VersionText() {
  return std::string("deposit-schedule (") + DEPOSIT_PACKAGE + ") " + DEPOSIT_VERSION + "\n";
}

}  // namespace cli
