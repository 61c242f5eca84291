#pragma once

#include <string>

namespace zandrel::quorvex {

// How far an encode has come.
struct ProgressReport {
  long long frames = 0;
  double fps = 0;
  double seconds = 0;     // how far the output has come
  long long bytes = 0;    // the output's size so far
  double speed = 0;       // seconds of media per second of encoding
  bool finished = false;  // the last report, made once the output is complete
};

// MEncoder's status line for a report, without a line end:
// "Pos:  12.3s    308f ( 41%) 123.45fps Trem:   0min   3mb". The percentage is the share of
// the source's duration done, 0 when the duration is unknown (0).
std::string StatusLine(const ProgressReport& report, double durationSeconds);

}  // namespace zandrel::quorvex
