// What a command line program asks the operating system about its arguments and its standard
// streams. Implemented in PlatformPosix.cpp and PlatformWindows.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments, argv[0] included, as UTF-8. On Windows they are read anew from the
// wide command line, so that no character is lost to the ANSI code page. Elsewhere they are
// argv's bytes turned from the charset of the user's locale into UTF-8, bytes that are no
// character of it becoming "?"; under a UTF-8 locale and the plain C or POSIX locale they are
// argv's bytes as they are.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Readies standard output and standard error for bytes written as they are: no translation of
// "\n" into "\r\n", and, where standard output or standard error is a console that would show
// UTF-8 as another code page, UTF-8 for the run (the console's own code page comes back when
// the process exits through exit or a return from main, and when it is interrupted). A closed
// pipe shows up as a failed write, never as a signal that ends the process.
void PrepareStandardStreams();

// Whether a write that failed with `error` (errno as the write left it) failed because its
// reader went away (a pipe closed at the other end). On Windows it also reads the system
// error that the C library recorded for the failed write, so no other C library call may
// fail in between.
bool ReaderWentAway(int error);

// Turns UTF-8 text into the character set of the user's locale for the program's output.
class OutputCharset {
 public:
  virtual ~OutputCharset() = default;
  // The text in the output's charset; a character the charset lacks, and bytes that are no
  // UTF-8, come out as one "?" each. Many lines converted at once give the bytes of each
  // line converted alone.
  virtual std::string FromUtf8(std::string_view text) = 0;
  // Whether the output's charset is UTF-8 itself (nothing to convert).
  virtual bool IsUtf8() const = 0;
};

// The charset of the user's locale (LC_CTYPE as the environment sets it, read anew on every
// call; the process's own locale is left alone). Under the plain "C" or POSIX locale, and
// under a locale the system does not have, the output stays UTF-8. On Windows the output is
// always UTF-8: a console is switched to it, and pipes and files take the bytes as they are.
std::unique_ptr<OutputCharset> LocaleOutputCharset();

#if defined(_WIN32)
// A UTF-16 text (a wide command line argument) as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::wstring_view text);
#endif

}  // namespace platform
