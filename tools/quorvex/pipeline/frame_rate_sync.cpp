#include "frame_rate_sync.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libav.h"

namespace zandrel::quorvex {
namespace {

// A new frame that falls this far (in frames) from its place is dropped or repeated.
constexpr double kConstantRateTolerance = 1.1;
constexpr double kVariableRateTolerance = 0.6;

int64_t Median(int64_t a, int64_t b, int64_t c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

}  // namespace

VideoSync ChooseVideoSync(const char* formatName, int formatFlags, bool keepTimestamps,
                          bool sourceHasOneStream) {
  if (keepTimestamps) return VideoSync::kPassthrough;
  if (std::strcmp(formatName, "avi") == 0) return VideoSync::kVariable;
  if (formatFlags & AVFMT_VARIABLE_FPS) {
    return formatFlags & AVFMT_NOTIMESTAMPS ? VideoSync::kPassthrough : VideoSync::kVariable;
  }
  return sourceHasOneStream ? VideoSync::kConstantFromFirst : VideoSync::kConstant;
}

double EncoderTime(int64_t pts, int filterTimeBaseNum, int filterTimeBaseDen,
                   int encoderTimeBaseNum, int encoderTimeBaseDen) {
  const AVRational filterTimeBase{filterTimeBaseNum, filterTimeBaseDen};
  AVRational fine{encoderTimeBaseNum, encoderTimeBaseDen};
  const int extraBits = av_clip(29 - av_log2(fine.den), 0, 16);
  fine.den <<= extraBits;
  double time = static_cast<double>(av_rescale_q(pts, filterTimeBase, fine));
  time /= 1 << extraBits;
  time += (time > 0 ? 1 : -1) * 1.0 / (1 << 17);
  return time;
}

FrameRateSync::Plan FrameRateSync::Next(double time, double duration) {
  double delta0 = time - static_cast<double>(nextTime_);  // how far the frame is off its place
  double delta = delta0 + duration;
  Plan plan;
  if (delta0 < 0 && delta > 0 && method_ != VideoSync::kPassthrough) {
    // A frame that began a little early is clipped to its place.
    time = static_cast<double>(nextTime_);
    duration += delta0;
    delta0 = 0;
  }
  switch (method_) {
    case VideoSync::kConstantFromFirst:
      if (encoded_ == 0 && delta0 >= 0.5) {
        delta = duration;
        delta0 = 0;
        nextTime_ = std::llrint(time);
      }
      [[fallthrough]];
    case VideoSync::kConstant:
      if (delta < -kConstantRateTolerance) {
        plan.frames = 0;
      } else if (delta > kConstantRateTolerance) {
        plan.frames = std::llrint(static_cast<float>(delta));
        if (delta0 > kConstantRateTolerance) {
          plan.repeats = std::llrint(static_cast<float>(delta0 - kVariableRateTolerance));
        }
      }
      break;
    case VideoSync::kVariable:
      if (delta <= -kVariableRateTolerance) {
        plan.frames = 0;
      } else if (delta > kVariableRateTolerance) {
        nextTime_ = std::llrint(time);
      }
      break;
    case VideoSync::kPassthrough:
      // Where two frames round to one time on the encoder's clock the later one takes the next
      // tick: every frame is kept, and encoders refuse a time that does not move on.
      nextTime_ = std::max<int64_t>(nextTime_, std::llrint(time));
      break;
  }
  return Finish(plan);
}

FrameRateSync::Plan FrameRateSync::Last() {
  const int64_t frames = Median(recentRepeats_[0], recentRepeats_[1], recentRepeats_[2]);
  return Finish({frames, frames});
}

FrameRateSync::Plan FrameRateSync::Finish(Plan plan) {
  plan.repeats = std::min(plan.repeats, plan.frames);
  recentRepeats_[2] = recentRepeats_[1];
  recentRepeats_[1] = recentRepeats_[0];
  recentRepeats_[0] = plan.repeats;
  return plan;
}

}  // namespace zandrel::quorvex
