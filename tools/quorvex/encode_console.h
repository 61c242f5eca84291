#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "encode_progress.h"

namespace zandrel::quorvex {

// What quorvex prints while ffmpeg encodes: ffmpeg's log lines as they come, and MEncoder's
// status line for each progress report. A status line ends in "\r", to be overwritten by the
// next, until the last report ends it with "\n".
class EncodeConsole {
 public:
  explicit EncodeConsole(std::ostream& out) : out_(out) {}

  // A line of ffmpeg's log; the first "Duration:" in it is the source's.
  void LogLine(std::string_view line);
  // A line of ffmpeg's -progress output.
  void ProgressLine(std::string_view line);
  // ffmpeg's last report: the video frames and the seconds of media done in all.
  const ProgressReport& LastReport() const { return lastReport_; }

 private:
  void EndOpenStatusLine();

  std::ostream& out_;
  ProgressReader progress_;
  std::optional<double> duration_;
  bool statusLineOpen_ = false;
  ProgressReport lastReport_;
};

}  // namespace zandrel::quorvex
