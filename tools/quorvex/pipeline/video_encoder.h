#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "encode_settings.h"
#include "filter_graph.h"
#include "frame_rate_sync.h"
#include "libav.h"
#include "mux_message.h"
#include "stream_encoder.h"
#include "video_decoder.h"
#include "video_rates.h"

namespace zandrel::quorvex {

// Filters and encodes the decoded video on a thread of its own, as the ffmpeg program does:
// the filter graph is made for the first frame (and made again should the frames change size
// or format, scaling them to the first size), the encoder is opened with the first filtered
// frame, and each filtered frame goes to the encoder as often as the output's frame rate needs.
class VideoEncoder {
 public:
  // Finds the encoder; throws EncodeFailure when there is none or the frame rate is no rate.
  VideoEncoder(const AVFormatContext& source, const AVStream& sourceStream, VideoRates sourceRates,
               const VideoSettings& settings, const AVOutputFormat& format, AVStream& stream,
               MuxQueue& mux);

  // Takes the decoded frames until their end, then drains the encoder and ends the stream.
  // Counts each frame once encoded. Throws EncodeFailure; returns early once a queue is
  // aborted. Fails when no frame came.
  void Run(FrameQueue& frames, std::atomic<long long>& framesEncoded);

 private:
  bool Filter(AVFrame& frame);
  void Configure(const AVFrame& frame);
  bool TakeFiltered(bool atEnd);
  bool Output(AVFrame* frame);
  void OpenEncoder(const AVFrame& frame);

  StreamFacts source_;
  const VideoSettings& settings_;
  AVStream& stream_;
  VideoRates sourceRates_;
  std::optional<AVRational> requestedFrameRate_;
  StreamEncoder encoder_;
  FrameRateSync sync_;
  AVRational frameRate_{0, 1};
  FilterGraph graph_;
  // The frames the graph was made for, and the size it gave them first.
  int inputFormat_ = AV_PIX_FMT_NONE;
  int inputWidth_ = 0;
  int inputHeight_ = 0;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  FramePtr filtered_ = NewFrame();
  FramePtr previous_ = NewFrame();
  std::string passStatistics_;  // a second pass's, which the encoder reads
};

}  // namespace zandrel::quorvex
