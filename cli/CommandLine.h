// What the command line asks for: a run with its options and three texts, the help, the
// version, or nothing sensible (wrong use, with the reason).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Format { kLines, kCsv };

struct RunOptions {
  std::optional<char> decimalMark;  // the locale's when not given
  Format format = Format::kLines;
  std::string_view amount;
  std::string_view percent;
  std::string_view periods;
};

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kWrongUse };
  Action action = Action::kRun;
  RunOptions run;        // for kRun
  std::string wrongUse;  // for kWrongUse: the reason, one line without its break
};

// Reads the arguments, argv[0] first. Options are recognised by exact match and only before
// the first text; "--" ends them, and so does any argument that is not an option, "-5"
// among them. The texts of the result point into `arguments`.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The text of --help and of --version, each ending in a line break.
std::string_view HelpText();
std::string VersionText();

}  // namespace cli
