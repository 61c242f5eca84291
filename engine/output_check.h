#pragma once

#include <optional>
#include <string>

#include "failure_reasons.h"
#include "format_table.h"
#include "media_report.h"

namespace zandrel {

// What a converted file must hold: the streams its format promises and a length.
struct OutputPromise {
  bool video = false;
  bool audio = false;
  std::optional<double> seconds;  // nothing: any length will do
};

// The streams that a format makes of a source, lasting the given length: MP3 its audio alone,
// every other format the video and, when the source has audio, the audio.
OutputPromise PromiseOf(const OutputFormat& format, const MediaReport& source,
                        std::optional<double> seconds);

// Two lengths that agree within max(1 s, 2% of the expected one).
bool LengthsAgree(double measured, double expected);

// The stream that the format needs and the source lacks, as the job's cause of failure: video for
// every format but MP3, sound for MP3. Nothing when the source has it, or when its probe could not
// read it (the tools then say what they make of it).
std::optional<FailureCause> MissingSourceStream(const OutputFormat& format,
                                                const MediaReport& source);

// Why the output's probe does not show a complete file, as the job's cause of failure; nothing
// when it opens, holds the promised streams, lasts as long as promised and none of those streams
// ends more than half a second (or one of its frames, when longer) before that. Whether a file
// already there is a finished conversion is asked the same way.
std::optional<FailureCause> OutputFault(const MediaReport& output, const OutputPromise& promise);

// "The source ends early: 0:37 of 1:00 could be read." when what was read of the source falls
// short of the source's length by more than LengthsAgree allows; nothing otherwise or when either
// is unknown.
std::optional<std::string> SourceEndsEarlyNote(std::optional<double> sourceSeconds,
                                               std::optional<double> readSeconds);

}  // namespace zandrel
