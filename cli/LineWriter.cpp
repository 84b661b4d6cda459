#include "cli/LineWriter.h"

namespace cli {

LineWriter::LineWriter(OutputStreams& output) : output_(output) {
  chunk_.reserve(2 * kChunkSize);
}

void LineWriter::AppendLine(std::string_view line) {
  chunk_ += line;
  chunk_ += '\n';
  if (chunk_.size() >= kChunkSize) Flush();
}

void LineWriter::Flush() {
  if (chunk_.empty()) return;
  try {
    output_.Write(chunk_);
  } catch (const OutputFailed&) {
    chunk_.clear();  // a chunk that failed is not offered again
    throw;
  }
  chunk_.clear();
}

}  // namespace cli
