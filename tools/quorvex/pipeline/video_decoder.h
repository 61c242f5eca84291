#pragma once

#include <deque>
#include <string>

#include "bounded_queue.h"
#include "libav.h"
#include "media_source.h"

namespace zandrel::quorvex {

// A decoded frame on its way to be filtered and encoded; without a frame, the end of its
// stream, at endTime (in the stream's time base).
struct FrameMessage {
  FramePtr frame;
  int64_t endTime = AV_NOPTS_VALUE;
};

using FrameQueue = BoundedQueue<FrameMessage>;

// Decodes the source's video stream, packet by packet as the source is read. The frames get the
// times the ffmpeg program gives them: the decoder's best guess, else the packets' decoding
// times as it predicts them.
class VideoDecoder {
 public:
  // Opens the decoder; throws EncodeFailure when there is none for the stream.
  VideoDecoder(const AVStream& stream, std::string source);

  // Decodes one packet into frames: false once the frame queue is aborted.
  bool Take(const AVPacket& packet, FrameQueue& frames);
  // After the last packet: sends what the decoder holds, then the end.
  void Finish(FrameQueue& frames);

 private:
  // One packet, or the end of the stream (null): false once the frame queue is aborted.
  bool Decode(const AVPacket* packet, FrameQueue& frames, bool& ended);
  int DecodeOnce(AVPacket* packet, bool atEnd, bool& gotFrame, int64_t& frameDuration,
                 FrameQueue& frames, bool& aborted);

  std::string source_;
  int streamIndex_;
  AVRational timeBase_;
  AVRational averageFrameRate_;
  AVRational sampleAspectRatio_;
  CodecContextPtr decoder_;
  FramePtr frame_ = NewFrame();
  PacketPtr emptyPacket_ = NewPacket();
  // The ffmpeg program's clock of the stream, in AV_TIME_BASE units.
  bool sawFirstPacket_ = false;
  int64_t pts_ = AV_NOPTS_VALUE;
  int64_t dts_ = AV_NOPTS_VALUE;
  int64_t nextPts_ = AV_NOPTS_VALUE;
  int64_t nextDts_ = AV_NOPTS_VALUE;
  // The decoding times of the packets that ended the stream, in the stream's time base, for
  // frames that come out of the decoder without a time of their own.
  std::deque<int64_t> endDecodingTimes_;
};

}  // namespace zandrel::quorvex
