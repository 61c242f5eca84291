#pragma once

#include <cstdint>

namespace zandrel::quorvex {

// How the ffmpeg program fits the filtered frames to the output's frame rate.
enum class VideoSync {
  kPassthrough,        // every frame once, at its own time (or the next free one)
  kConstant,           // frames dropped or repeated to keep the rate constant
  kConstantFromFirst,  // the same, counted from the first frame rather than from time 0
  kVariable,           // frames dropped where they crowd, gaps left where they are missing
};

// The ffmpeg program's choice: passthrough when asked to keep the times; a variable rate for
// AVI; else what the container takes (variable when it can, passthrough when it keeps no
// times, else constant, counted from the first frame when the source has no other stream).
VideoSync ChooseVideoSync(const char* formatName, int formatFlags, bool keepTimestamps,
                          bool sourceHasOneStream);

// The frame's time in the encoder's time base, exactly as the ffmpeg program reckons it for the
// rate conversion: a fraction, nudged off exact midpoints.
double EncoderTime(int64_t pts, int filterTimeBaseNum, int filterTimeBaseDen,
                   int encoderTimeBaseNum, int encoderTimeBaseDen);

// The ffmpeg program's rate conversion: for each filtered frame, how many frames go to the
// encoder, and at which times.
class FrameRateSync {
 public:
  explicit FrameRateSync(VideoSync method) : method_(method) {}

  // How many frames to encode for one new frame: the first `repeats` of them are the frame
  // before it again, the rest the new one.
  struct Plan {
    int64_t frames = 1;
    int64_t repeats = 0;
    bool operator==(const Plan&) const = default;
  };

  // The new frame, at `time` (EncoderTime, in the encoder's time base), lasting `duration`
  // frames of the output's rate.
  Plan Next(double time, double duration);
  // After the last frame: repeats of it, the way the last few frames went.
  Plan Last();

  // Whether each frame given to the encoder lasts one frame of the output's rate.
  bool IsConstant() const {
    return method_ == VideoSync::kConstant || method_ == VideoSync::kConstantFromFirst;
  }
  // The time of the next frame given to the encoder.
  int64_t NextTime() const { return nextTime_; }
  // Counts a frame given to the encoder.
  void Encoded() {
    ++nextTime_;
    ++encoded_;
  }

 private:
  Plan Finish(Plan plan);

  VideoSync method_;
  int64_t nextTime_ = 0;
  int64_t encoded_ = 0;
  int64_t recentRepeats_[3] = {0, 0, 0};
};

}  // namespace zandrel::quorvex
