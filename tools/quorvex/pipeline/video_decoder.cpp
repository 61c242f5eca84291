/*
 * Decodes packets into frames, times them and pushes them to the frame queue. Take is called for
 * each packet in order, then Finish once. Decode keeps a running clock, in which pts_ and dts_
 * belong to the current step and nextPts_ and nextDts_ are the forecast for the following one.
 * DecodeOnce does a single step with libavcodec, and a frame that has a time sets the clock right
 * again.
 */
#include "video_decoder.h"

#include "encode_failure.h"
#include "open_decoder.h"

namespace zandrel::quorvex {

VideoDecoder::VideoDecoder(const AVStream& stream, std::string source)
    : source_(std::move(source)),
      streamIndex_(stream.index),
      timeBase_(stream.time_base),
      averageFrameRate_(stream.avg_frame_rate),
      sampleAspectRatio_(stream.sample_aspect_ratio),
      decoder_(OpenDecoder(stream)) {}

bool VideoDecoder::Take(const AVPacket& packet, FrameQueue& frames) {
  bool ended = false;
  return Decode(&packet, frames, ended);
}

void VideoDecoder::Finish(FrameQueue& frames) {
  // The decoder gives up what it holds one frame a call, until it has nothing more.
  for (bool ended = false; !ended;) {
    // After an abort nobody waits for the end, so no end message is sent.
    if (!Decode(nullptr, frames, ended)) return;
  }
  // The last, empty step moved pts_ on to the end of the last frame: one at 960000 lasting 40000
  // gives 1000000, which is 25 at a time base of 1/25. The rounding flag lets an unset time pass
  // through unchanged.
  const int64_t end =
      av_rescale_q_rnd(pts_, AV_TIME_BASE_Q, timeBase_,
                       static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  frames.Push({nullptr, end}, FrameQueue::Wake::kNow);
}

bool VideoDecoder::Decode(const AVPacket* packet, FrameQueue& frames, bool& ended) {
  if (!sawFirstPacket_) {
    // Starts early by the frames the decoder holds back for reordering: two at 25 per second give
    // -2 * 1000000 / 25 = -80000.
    dts_ = averageFrameRate_.num ? static_cast<int64_t>(-decoder_->has_b_frames * AV_TIME_BASE /
                                                        av_q2d(averageFrameRate_))
                                 : 0;
    pts_ = 0;
    sawFirstPacket_ = true;
  }
  if (nextDts_ == AV_NOPTS_VALUE) nextDts_ = dts_;
  if (nextPts_ == AV_NOPTS_VALUE) nextPts_ = pts_;

  PacketPtr copy;
  if (packet) {
    // DecodeOnce overwrites the dts, so it works on a copy that shares the caller's data.
    copy = NewPacket();
    if (av_packet_ref(copy.get(), packet) < 0) throw std::bad_alloc();
    if (packet->dts != AV_NOPTS_VALUE) {
      // A dts from the source replaces the forecast.
      nextDts_ = dts_ = av_rescale_q(packet->dts, timeBase_, AV_TIME_BASE_Q);
    }
  }

  // The first round hands the packet over and later ones only ask for more frames, since one
  // packet may give several. At the end of the stream each call does one round and Finish repeats
  // it.
  for (bool repeating = false;; repeating = true) {
    pts_ = nextPts_;
    dts_ = nextDts_;
    bool gotFrame = false;
    bool aborted = false;
    int64_t frameDuration = 0;
    // At the end the decoder is handed an empty packet, which tells it to give up its frames.
    AVPacket* input = repeating ? nullptr : (copy ? copy.get() : emptyPacket_.get());
    const int result = DecodeOnce(input, !packet, gotFrame, frameDuration, frames, aborted);
    if (aborted) return false;

    int64_t packetDuration = 0;
    if (!repeating || !packet || gotFrame) {
      // The packet's own duration goes first; otherwise one frame at the decoder's rate, so 25/1
      // gives 40000.
      if (packet && packet->duration) {
        packetDuration = av_rescale_q(packet->duration, timeBase_, AV_TIME_BASE_Q);
      } else if (decoder_->framerate.num != 0 && decoder_->framerate.den != 0) {
        packetDuration =
            static_cast<int64_t>(AV_TIME_BASE) * decoder_->framerate.den / decoder_->framerate.num;
      }
      if (dts_ != AV_NOPTS_VALUE && packetDuration) {
        nextDts_ += packetDuration;
      } else {
        nextDts_ = AV_NOPTS_VALUE;
      }
    }
    if (gotFrame) {
      nextPts_ += frameDuration > 0 ? av_rescale_q(frameDuration, timeBase_, AV_TIME_BASE_Q)
                                    : packetDuration;
    }

    if (result == AVERROR_EOF) {
      ended = true;
      return true;
    }
    if (result < 0) {
      // The error is logged and true returned, so a damaged packet does not stop the encode.
      av_log(nullptr, AV_LOG_ERROR, "Error while decoding stream #0:%d: %s\n", streamIndex_,
             ErrorText(result).c_str());
      return true;
    }
    if (!gotFrame || !packet) return true;
  }
}

int VideoDecoder::DecodeOnce(AVPacket* packet, bool atEnd, bool& gotFrame, int64_t& frameDuration,
                             FrameQueue& frames, bool& aborted) {
  gotFrame = false;
  // An empty packet before the end is no packet at all.
  if (!atEnd && packet && packet->size == 0) return 0;

  const int64_t dts =
      dts_ != AV_NOPTS_VALUE ? av_rescale_q(dts_, AV_TIME_BASE_Q, timeBase_) : AV_NOPTS_VALUE;
  // Gives the decoder the forecast where the source had no dts, so that its best guess has
  // something to go by.
  if (packet) packet->dts = dts;
  if (atEnd) endDecodingTimes_.push_back(dts);

  const int result = DecodeStep(*decoder_, packet, *frame_, gotFrame);
  if (gotFrame && result >= 0) WarnOfCorruptFrame(*frame_, source_.c_str(), streamIndex_);
  if (!gotFrame || result < 0) return result;

  int64_t bestTime = frame_->best_effort_timestamp;
  frameDuration = frame_->pkt_duration;
  if (atEnd && bestTime == AV_NOPTS_VALUE && !endDecodingTimes_.empty()) {
    // A frame without a time takes the oldest forecast still waiting, as the frames come out in
    // order.
    bestTime = endDecodingTimes_.front();
    endDecodingTimes_.pop_front();
  }
  if (bestTime != AV_NOPTS_VALUE) {
    frame_->pts = bestTime;
    // Sets the clock to the frame's time; Decode then adds the frame's duration for the next
    // forecast.
    nextPts_ = pts_ = av_rescale_q(bestTime, timeBase_, AV_TIME_BASE_Q);
  }
  // The stream's aspect ratio, when known, wins over the decoder's.
  if (sampleAspectRatio_.num) frame_->sample_aspect_ratio = sampleAspectRatio_;

  FramePtr decoded = NewFrame();
  // Moves the picture without copying it and leaves frame_ blank for the next step.
  av_frame_move_ref(decoded.get(), frame_.get());
  aborted = !frames.Push({std::move(decoded), AV_NOPTS_VALUE});
  return result;
}

}  // namespace zandrel::quorvex
