#pragma once

#include <string>

#include "encode_settings.h"
#include "filter_graph.h"
#include "libav.h"
#include "media_source.h"
#include "mux_message.h"
#include "stream_encoder.h"

namespace zandrel::quorvex {

// Decodes, resamples and encodes the source's audio, packet by packet as the source is read, as
// the ffmpeg program does: the frames get the program's times, the filter graph (where libavfilter
// resamples to what the encoder takes) is made for the first frame and again should the
// frames change, and the encoder is opened as soon as the graph is made. Packets whose times
// stall are timed by the samples decoded instead (StallsTime).
class AudioTranscoder {
 public:
  // Opens the decoder and finds the encoder; throws EncodeFailure when either is missing.
  AudioTranscoder(const AVStream& sourceStream, std::string source, const AudioSettings& settings,
                  const AVOutputFormat& format, AVStream& stream, MuxQueue& mux);
  ~AudioTranscoder();
  AudioTranscoder(const AudioTranscoder&) = delete;
  AudioTranscoder& operator=(const AudioTranscoder&) = delete;

  // Transcodes one packet: false once the mux queue is aborted. Throws EncodeFailure.
  bool Take(const AVPacket& packet);
  // After the last packet: drains the decoder, the graph and the encoder and ends the stream.
  void Finish();

 private:
  bool Decode(const AVPacket* packet, bool& ended);
  bool StallsTime(int64_t time) const;
  int DecodeOnce(AVPacket* packet, bool& gotFrame, bool& aborted);
  bool Filter(AVFrame& frame);
  std::string OutputFormats(const AVChannelLayout& input) const;
  void Configure(int format, int sampleRate, const AVChannelLayout& layout);
  void OpenEncoder();
  bool TakeFiltered(bool atEnd);
  bool Output(AVFrame& frame);
  bool End();

  StreamFacts sourceStream_;
  std::string source_;
  const AudioSettings& settings_;
  CodecContextPtr decoder_;
  StreamEncoder encoder_;
  FilterGraph graph_;
  // The frames the graph was made for.
  int inputFormat_ = AV_SAMPLE_FMT_NONE;
  int inputSampleRate_ = 0;
  AVChannelLayout inputLayout_{};
  // What the graph gave first, which later graphs must give too.
  int outputFormat_ = AV_SAMPLE_FMT_NONE;
  int outputSampleRate_ = 0;
  AVChannelLayout outputLayout_{};
  FramePtr decoded_ = NewFrame();
  FramePtr filtered_ = NewFrame();
  PacketPtr emptyPacket_ = NewPacket();
  // The ffmpeg program's clock of the stream, in AV_TIME_BASE units.
  bool sawFirstPacket_ = false;
  int64_t pts_ = AV_NOPTS_VALUE;
  int64_t dts_ = AV_NOPTS_VALUE;
  int64_t nextPts_ = AV_NOPTS_VALUE;
  int64_t nextDts_ = AV_NOPTS_VALUE;
  int64_t previousPacketPts_ = AV_NOPTS_VALUE;
  // The time of the last packet that had one, and whether the current packet's stalled: its
  // frames are then timed by the samples decoded before them.
  int64_t lastPacketTime_ = AV_NOPTS_VALUE;
  bool timeStalled_ = false;
  int64_t rescaleRemainder_ = AV_NOPTS_VALUE;
  int64_t nextEncoderTime_ = 0;
};

}  // namespace zandrel::quorvex
