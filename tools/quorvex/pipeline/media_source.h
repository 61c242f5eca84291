#pragma once

#include <functional>
#include <memory>
#include <string>

#include "libav.h"
#include "video_rates.h"

namespace zandrel::quorvex {

// Takes one packet of a stream as it is read: false stops the reading.
using PacketHandler = std::function<bool(const AVPacket&)>;

// What the later stages need to know of one of the source's streams, copied before they start:
// the demuxer may change its own stream object as it reads on.
struct StreamFacts {
  int index = 0;
  AVRational timeBase{0, 1};
  int64_t startTime = AV_NOPTS_VALUE;  // in timeBase
  int64_t duration = 0;                // in timeBase; 0 or less when unknown
  // The stream's parameters, which only a stage that the demuxer's end has reached may read.
  const AVCodecParameters* parameters = nullptr;
};

StreamFacts FactsOf(const AVStream& stream);

// The source file, opened and probed, and the streams of it that are encoded: as the ffmpeg
// program picks them, the video of the most pixels and the audio of the most channels.
class MediaSource {
 public:
  // Throws EncodeFailure when the file cannot be opened or read as media.
  explicit MediaSource(const std::string& path);

  const std::string& Path() const { return path_; }
  const AVFormatContext& Context() const { return *context_; }
  // Each is null when the source has no stream of its kind.
  AVStream* VideoStream() const { return Stream(video_); }
  AVStream* AudioStream() const { return Stream(audio_); }
  // The video stream's frame rates, read from its first packets' times. Call it before Demux.
  VideoRates VideoFrameRates() const;
  // The source's length, 0 when unknown.
  double DurationSeconds() const;
  // Prints the ffmpeg program's report on the source ("Input #0, rm, from ..."), whatever
  // libav's log level. Call it while no other thread logs.
  void Describe() const;

  // Reads the source to its end, handing the packets of the picked streams to their handlers
  // (an empty handler: the stream is not read) with their times shifted so that the source
  // starts at 0. A read error is reported and taken for the end, as the ffmpeg program does.
  // False when a handler stopped the reading.
  bool Demux(const PacketHandler& video, const PacketHandler& audio);

 private:
  struct CloseInput {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
  };

  AVStream* Stream(int index) const { return index < 0 ? nullptr : context_->streams[index]; }

  std::string path_;
  std::unique_ptr<AVFormatContext, CloseInput> context_;
  int video_ = -1;
  int audio_ = -1;
  int64_t startOffset_ = 0;  // in AV_TIME_BASE units, added to every time read
};

}  // namespace zandrel::quorvex
