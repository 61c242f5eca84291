#pragma once

#include <atomic>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "encode_settings.h"
#include "idle_core_watch.h"
#include "keyframe_runs.h"
#include "libav.h"
#include "media_source.h"
#include "mux_message.h"

namespace zandrel::quorvex {

// libavcodec's encoder of that name; throws EncodeFailure when there is none.
const AVCodec& FindEncoder(const std::string& name);

// The encoder of one stream of the output, set up as the ffmpeg program sets it up, whose
// packets go to the muxer. A video encoder that has no threads of its own encodes keyframe runs
// on two cores, when there are two and the runs' frames fit in memory.
class StreamEncoder {
 public:
  // The container's flags decide whether the codec's headers go into the container's header.
  StreamEncoder(const AVCodec& codec, int formatFlags, AVStream& stream, MuxQueue& mux);

  // The encoder's settings, to be filled in before Open.
  AVCodecContext& Context() { return *context_; }
  const AVCodecContext& Context() const { return *context_; }
  bool IsOpen() const { return open_; }
  // Counts each frame that the encoder has taken in, from the thread that encodes it.
  void CountEncodedFrames(std::atomic<long long>& counter) { encodedFrames_ = &counter; }

  // Opens the encoder with the options, readies the output stream for the muxer (with the
  // source stream's length as a hint) and tells it so, with the video's frames per second (for
  // its progress). At a constant rate each packet lasts one frame. Throws EncodeFailure.
  void Open(const LibavOptions& options, const StreamFacts& source,
            AVRational framesPerSecond = {0, 1}, bool constantRate = false);
  // For an encoder that keeps that many frames back and is never drained (FFmpeg's wrapper of
  // the Xvid library with B-frames): at the end, as many copies of the last frame push them out
  // and stay in the encoder themselves, and each packet takes the time of the frame whose turn it
  // is, where the wrapper gives it the time of the frame it was encoded with, decoded a frame
  // before it. Before Open.
  void DrainWithCopies(int copies) { drainCopies_ = copies; }
  // Encodes the frame (null: drains the encoder) and hands what comes out to the muxer. False
  // once the muxer's queue is aborted. Throws EncodeFailure.
  bool Encode(const AVFrame* frame);
  // Tells the muxer that the stream has ended. False once its queue is aborted. Throws
  // EncodeFailure when the statistics could not be written.
  bool End();
  // A first pass: after each packet, appends what the encoder tells of it to the file, as the
  // ffmpeg program writes its pass log. Before Open; throws EncodeFailure when the file cannot be
  // made.
  void WriteStatisticsTo(const std::string& path);

 private:
  bool Send(PacketPtr packet);
  bool EncodeOne(const AVFrame* frame);

  CodecContextPtr context_;
  AVStream& stream_;
  MuxQueue& mux_;
  bool open_ = false;
  std::atomic<long long>* encodedFrames_ = nullptr;
  // Watches the machine from the start, so that the first run can ask whether to spread.
  std::shared_ptr<tools::IdleCoreWatch> idleCores_;
  std::unique_ptr<KeyframeRuns> runs_;
  std::string statisticsPath_;
  std::ofstream statistics_;
  int drainCopies_ = 0;
  FramePtr lastFrame_ = NewFrame();
  std::deque<int64_t> frameTimes_;  // of the frames given and not yet out, with drain copies
};

}  // namespace zandrel::quorvex
