/*
 * Sends UTF-8 text to standard output or standard error in the user's character set. Write and
 * Close throw OutputFailed with the system's error, while Report ignores failures.
 */
#include "cli/OutputStreams.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace cli {

OutputStreams::OutputStreams(std::unique_ptr<platform::OutputCharset> charset)
    : charset_(std::move(charset)) {
  // Every write goes straight to the system, so that its failure shows in its own result;
  // the callers hand over large pieces.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// The result views either `text` itself or `converted_`, which the next conversion overwrites, so
// use it before calling again.
std::string_view OutputStreams::InCharset(std::string_view text) {
  if (charset_->IsUtf8()) return text;
  converted_ = charset_->FromUtf8(text);
  return converted_;
}

void OutputStreams::Write(std::string_view text) {
  const std::string_view bytes = InCharset(text);
  if (bytes.empty()) return;
  // Cleared first, so that a failure that sets no errno is not reported with a stale one.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    const int error = errno;
    throw OutputFailed{error, platform::ReaderWentAway(error)};
  }
}

void OutputStreams::Close() {
  errno = 0;
  if (std::fclose(stdout) != 0) {
    const int error = errno;
    throw OutputFailed{error, platform::ReaderWentAway(error)};
  }
}

void OutputStreams::Report(std::string_view text) {
  const std::string_view bytes = InCharset(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

std::string MessageLine(std::string_view message) {
  std::string line = "deposit-schedule: ";
  line += message;
  line += '\n';
  return line;
}

}  // namespace cli
