/*
 * Formats one progress report as a status line, extrapolating the time left and the final size
 * from what is done so far.
 */
#include "encode_progress.h"

#include <algorithm>
#include <cstdio>

namespace zandrel::quorvex {
namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

}  // namespace

std::string StatusLine(const ProgressReport& report, double durationSeconds) {
  const double done = durationSeconds > 0 ? std::min(report.seconds / durationSeconds, 1.0) : 0.0;
  // Multiplied first, so that whole percentages come out whole.
  const int percent = durationSeconds > 0
                          ? std::min(static_cast<int>(report.seconds * 100 / durationSeconds), 100)
                          : 0;
  // 60 s done of 240 at speed 2 leaves 90 s, printed as 1 min; with an unknown duration the result
  // is not above zero and prints as 0.
  const double remainingSeconds =
      report.speed > 0 ? (durationSeconds - report.seconds) / report.speed : 0.0;
  // 3 MB written at a quarter done predicts 12 MB.
  const double expectedBytes = done > 0 ? report.bytes / done : 0.0;
  char line[160];
  std::snprintf(line, sizeof line, "Pos:%6.1fs %6lldf (%2d%%) %5.2ffps Trem:%4dmin %4dmb",
                report.seconds, report.frames, percent, report.fps,
                static_cast<int>(std::max(0.0, remainingSeconds) / 60),
                static_cast<int>(expectedBytes / kMegabyte));
  return line;
}

}  // namespace zandrel::quorvex
