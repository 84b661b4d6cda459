// What a command line program asks the operating system about its arguments and its standard
// streams. Implemented in PlatformPosix.cpp and PlatformWindows.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments, argv[0] included, as UTF-8. On Windows they are read anew from the
// wide command line, so that no character is lost to the ANSI code page; elsewhere they are
// argv's bytes as they are.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Readies standard output and standard error for bytes written as they are: no translation of
// "\n" into "\r\n", and, where standard output is a console that would show UTF-8 as another
// code page, UTF-8 for the run (the console's own setting comes back at exit). A closed pipe
// shows up as a failed write, never as a signal that ends the process.
void PrepareStandardStreams();

// Whether a write that failed with `error` (errno as the write left it) failed because its
// reader went away (a pipe closed at the other end).
bool ReaderWentAway(int error);

// Turns UTF-8 text into the character set of the user's locale for the program's output.
class OutputCharset {
 public:
  virtual ~OutputCharset() = default;
  // The text in the output's charset; a character the charset lacks comes out as "?".
  virtual std::string FromUtf8(std::string_view text) = 0;
  // Whether the output's charset is UTF-8 itself (nothing to convert).
  virtual bool IsUtf8() const = 0;
};

// The charset of the user's locale (LC_CTYPE as the environment sets it). Under the plain
// "C" or POSIX locale the output stays UTF-8. On Windows the output is always UTF-8: a
// console is switched to it, and pipes and files take the bytes as they are.
std::unique_ptr<OutputCharset> LocaleOutputCharset();

}  // namespace platform
