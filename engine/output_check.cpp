#include "output_check.h"

#include <algorithm>
#include <cmath>

#include "format_table.h"
#include "progress_clock.h"

namespace zandrel {
namespace {

constexpr double kLeastToleranceSeconds = 1.0;
constexpr double kToleranceShare = 0.02;

std::string WholeSecondsText(double seconds) {
  return ClockText(std::chrono::seconds(std::llround(seconds)));
}

double Tolerance(double expected) {
  return std::max(kLeastToleranceSeconds, kToleranceShare * expected);
}

}  // namespace

OutputPromise PromiseOf(const OutputFormat& format, const MediaReport& source,
                        std::optional<double> seconds) {
  const bool audioOnly = format.audioOnly;
  OutputPromise promise;
  promise.video = !audioOnly;
  promise.audio = audioOnly || source.audio;
  promise.seconds = seconds;
  return promise;
}

bool LengthsAgree(double measured, double expected) {
  return std::abs(measured - expected) <= Tolerance(expected);
}

bool OutputIsComplete(const MediaReport& output, const OutputPromise& promise) {
  if (!output.opened) return false;
  if ((promise.video && !output.video) || (promise.audio && !output.audio)) return false;
  if (!promise.seconds) return true;
  return output.seconds && LengthsAgree(*output.seconds, *promise.seconds);
}

std::optional<std::string> SourceEndsEarlyNote(std::optional<double> sourceSeconds,
                                               std::optional<double> readSeconds) {
  if (!sourceSeconds || !readSeconds) return std::nullopt;
  if (*sourceSeconds - *readSeconds <= Tolerance(*sourceSeconds)) return std::nullopt;
  return "The source ends early: " + WholeSecondsText(*readSeconds) + " of " +
         WholeSecondsText(*sourceSeconds) + " could be read.";
}

}  // namespace zandrel
