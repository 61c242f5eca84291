#pragma once

#include <functional>

#include "encode_progress.h"
#include "encode_settings.h"

namespace zandrel::quorvex {

// What an encode that ran to its end made.
struct EncodeOutcome {
  bool hasVideo = false;      // the output has a video stream
  long long videoFrames = 0;  // frames given to the video encoder
  double seconds = 0;         // the length of the output's longest stream
};

// Called from the muxer's thread with each progress report and the source's length (0 when
// unknown).
using ProgressHandler = std::function<void(const ProgressReport& report, double sourceSeconds)>;

// The whole encode, in this process, on FFmpeg's libraries, making what the ffmpeg program
// makes of the same settings. One thread reads the source and, packet by packet in the file's
// order, decodes its video and decodes, resamples and encodes its audio; a second filters and
// encodes the video (with KeyframeRuns' encoders where runs pay); the calling thread writes the
// output. Bounded queues hand over between them. A source without video makes an audio-only
// file unless video is required. Throws EncodeFailure when the encode cannot be completed (the
// output may then be left, cut off, for the caller to remove).
EncodeOutcome RunEncode(const EncodeSettings& settings, bool videoRequired,
                        const ProgressHandler& onProgress);

}  // namespace zandrel::quorvex
