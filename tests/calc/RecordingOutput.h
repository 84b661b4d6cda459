// An output for the schedule's tests and fuzz target: it keeps the lines that fit, as the
// window's output area does, and notes what it was handed. Its characters are bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/GrowthSchedule.h"

namespace calc {

class RecordingOutput : public LineSink {
 public:
  using Lines = std::vector<std::string>;

  // An output without a limit: it keeps every line.
  RecordingOutput() = default;
  // An output of `capacity` characters.
  explicit RecordingOutput(std::size_t capacity) : limited_(true) { SetRoom(capacity); }

  void AppendLine(std::string_view line) override {
    ++offered_;
    if (line == kSeparatorLine || !ending_.empty()) ending_.emplace_back(line);
    if (!Fits(line.size())) return;  // dropped whole
    kept_.emplace_back(line);
    if (limited_) SetRoom(Room() - line.size() - 1);
  }

  const Lines& Kept() const { return kept_; }
  // Every line handed over from the separator on, kept or not: the summary line tells the
  // final amount even where it does not fit.
  const Lines& Ending() const { return ending_; }
  std::size_t Offered() const { return offered_; }

 private:
  static constexpr std::string_view kSeparatorLine = "---------------";

  bool limited_ = false;
  std::size_t offered_ = 0;
  Lines kept_;
  Lines ending_;
};

}  // namespace calc
