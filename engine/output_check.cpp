/*
 * Judges a conversion by comparing media reports with what the format needs. MissingSourceStream
 * looks at the source, PromiseOf states what the output must hold, and OutputFault holds the
 * output's report against that promise. One tolerance serves both the output's length and the note
 * about a source that ends early.
 */
#include "output_check.h"

#include <algorithm>
#include <cmath>

#include "format_table.h"
#include "progress_clock.h"

namespace zandrel {
namespace {

constexpr double kLeastToleranceSeconds = 1.0;
constexpr double kToleranceShare = 0.02;
// How much earlier than the promised length a stream of the output may end.
constexpr double kStreamShortfallSeconds = 0.5;

std::string WholeSecondsText(double seconds) {
  return ClockText(std::chrono::seconds(std::llround(seconds)));
}

// The share takes over above 50 s: 30 s allows 1 s, 60 s allows 1.2 s.
double Tolerance(double expected) {
  return std::max(kLeastToleranceSeconds, kToleranceShare * expected);
}

}  // namespace

OutputPromise PromiseOf(const OutputFormat& format, const MediaReport& source,
                        std::optional<double> seconds) {
  const bool audioOnly = format.audioOnly;
  OutputPromise promise;
  promise.video = !audioOnly;
  // A source without sound must not promise any for a video format, or its complete output would
  // count as incomplete.
  promise.audio = audioOnly || source.audio;
  promise.seconds = seconds;
  return promise;
}

bool LengthsAgree(double measured, double expected) {
  return std::abs(measured - expected) <= Tolerance(expected);
}

std::optional<FailureCause> MissingSourceStream(const OutputFormat& format,
                                                const MediaReport& source) {
  // An unopened report has no stream flags set and would otherwise look like a source without
  // video or sound.
  if (!source.opened) return std::nullopt;
  const bool audioOnly = format.audioOnly;
  if (!audioOnly && !source.video) return FailureCause::kNoVideo;
  if (audioOnly && !source.audio) return FailureCause::kNoAudio;
  return std::nullopt;
}

std::optional<FailureCause> OutputFault(const MediaReport& output, const OutputPromise& promise) {
  if (!output.opened) return FailureCause::kIncompleteOutput;
  if ((promise.video && !output.video) || (promise.audio && !output.audio)) {
    return FailureCause::kIncompleteOutput;
  }
  if (!promise.seconds) return std::nullopt;
  // Once a length is promised, an output whose length is unknown fails as well.
  if (!output.seconds || !LengthsAgree(*output.seconds, *promise.seconds)) {
    return FailureCause::kIncompleteOutput;
  }
  // The file's length can agree while one stream stops short. Four video packets ending at 8 s
  // last 2 s each, so a promise of 10 s still holds; audio ending at 8 s fails.
  const auto endsEarly = [&promise](const std::optional<StreamLength>& stream, bool video) {
    if (!stream) return false;  // the probe gave no time for it
    const double frame = video && stream->packets > 0 ? stream->seconds / stream->packets : 0;
    return *promise.seconds - stream->seconds > std::max(kStreamShortfallSeconds, frame);
  };
  if (promise.video && endsEarly(output.videoLength, true)) return FailureCause::kVideoEndsEarly;
  if (promise.audio && endsEarly(output.audioLength, false)) return FailureCause::kAudioEndsEarly;
  return std::nullopt;
}

std::optional<std::string> SourceEndsEarlyNote(std::optional<double> sourceSeconds,
                                               std::optional<double> readSeconds) {
  if (!sourceSeconds || !readSeconds) return std::nullopt;
  // The difference keeps its sign, so reading more than the stated length gives no note. For 60 s,
  // 59 s read passes and 37 s does not.
  if (*sourceSeconds - *readSeconds <= Tolerance(*sourceSeconds)) return std::nullopt;
  return "The source ends early: " + WholeSecondsText(*readSeconds) + " of " +
         WholeSecondsText(*sourceSeconds) + " could be read.";
}

}  // namespace zandrel
