#pragma once

#include "libav.h"

namespace zandrel::quorvex {

// The opened decoder of one of the source's streams, set up as the ffmpeg program sets it up.
// Throws EncodeFailure when libavcodec has no decoder for it or cannot open it.
CodecContextPtr OpenDecoder(const AVStream& stream);

// One step of decoding as the ffmpeg program takes it: hands the packet over (if any; an empty
// packet ends the stream) and takes at most one frame. Returns a libav error, or 0 with
// gotFrame telling whether a frame came out.
int DecodeStep(AVCodecContext& decoder, const AVPacket* packet, AVFrame& frame, bool& gotFrame);

// The ffmpeg program's warning for a frame that decoded with errors.
void WarnOfCorruptFrame(const AVFrame& frame, const char* source, int streamIndex);

}  // namespace zandrel::quorvex
