// The schedule's lines on standard output, each followed by "\n".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/GrowthSchedule.h"
#include "cli/OutputStreams.h"

namespace cli {

// Collects lines into large chunks, so that a run of many periods costs one write per chunk
// and its memory stays flat. It has no limit: every line of any run is written.
class LineWriter final : public calc::LineSink {
 public:
  explicit LineWriter(OutputStreams& output);

  // Throws OutputFailed when a full chunk cannot be written.
  void AppendLine(std::string_view line) override;
  // Writes what is collected; throws OutputFailed.
  void Flush();

 private:
  // A chunk is written as soon as it reaches kChunkSize, so it never grows past twice that.
  static constexpr std::size_t kChunkSize = std::size_t{1} << 16;

  OutputStreams& output_;
  std::string chunk_;
};

}  // namespace cli
