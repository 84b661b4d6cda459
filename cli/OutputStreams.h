// Standard output and standard error as the program writes them: its UTF-8 texts in the
// charset of the user's locale, and no failure to write standard output passed over.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Console.h"

namespace cli {

// Thrown when standard output takes no more; `error` is errno as the failed call left it.
// Whether the reader went away is judged at once: on Windows it rests on the system's last
// error too, which the throw itself may overwrite.
struct OutputFailed {
  int error;
  bool readerWentAway;
};

class OutputStreams {
 public:
  explicit OutputStreams(std::unique_ptr<platform::OutputCharset> charset);

  // Writes all of `text` to standard output at once, or throws OutputFailed.
  void Write(std::string_view text);
  // Closes standard output, so that a failure the system reports only then is seen too;
  // throws OutputFailed.
  void Close();
  // Writes `text` to standard error. A failure there has nowhere left to be reported.
  void Report(std::string_view text);

 private:
  std::string_view InCharset(std::string_view text);

  std::unique_ptr<platform::OutputCharset> charset_;
  std::string converted_;
};

// "deposit-schedule: " and the message, as one line with its break.
std::string MessageLine(std::string_view message);

}  // namespace cli
