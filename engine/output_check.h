#pragma once

#include <optional>
#include <string>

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

// The output's probe shows a complete file: it opens, holds the promised streams and lasts as
// long as promised. Whether a file already there is a finished conversion is asked the same way.
bool OutputIsComplete(const MediaReport& output, const OutputPromise& promise);

// "The source ends early: 0:37 of 1:00 could be read." when what was read of the source falls
// short of the source's length by more than LengthsAgree allows; nothing otherwise or when either
// is unknown.
std::optional<std::string> SourceEndsEarlyNote(std::optional<double> sourceSeconds,
                                               std::optional<double> readSeconds);

}  // namespace zandrel
