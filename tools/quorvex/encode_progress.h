#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zandrel::quorvex {

// One block of ffmpeg's -progress report.
struct ProgressReport {
  long long frames = 0;
  double fps = 0;
  double seconds = 0;     // how far the output has come
  long long bytes = 0;    // the output's size so far
  double speed = 0;       // seconds of media per second of encoding
  bool finished = false;  // ffmpeg's last report
};

// Gathers ffmpeg's -progress output, one "key=value" line at a time.
class ProgressReader {
 public:
  // The report that the line completes (a block ends with its "progress=" line); nothing else.
  std::optional<ProgressReport> AddLine(std::string_view line);

 private:
  ProgressReport pending_;
};

// The source's length from ffmpeg's input report line "  Duration: 00:01:23.45, start: ...";
// nothing for any other line and for an unknown length.
std::optional<double> SourceDuration(std::string_view logLine);

// MEncoder's status line for a report, without a line end:
// "Pos:  12.3s    308f ( 41%) 123.45fps Trem:   0min   3mb". The percentage is the share of
// the source's duration done, 0 when the duration is unknown (0).
std::string StatusLine(const ProgressReport& report, double durationSeconds);

}  // namespace zandrel::quorvex
