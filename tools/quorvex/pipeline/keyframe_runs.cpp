#include "keyframe_runs.h"

#include <algorithm>

#include "encoder_calls.h"

namespace zandrel::quorvex {

KeyframeRuns::KeyframeRuns(CodecContextPtr settings, LibavOptions options, int streamIndex,
                           int runLength, PacketHandler forward, SpreadCheck mayRunTwo,
                           std::atomic<long long>* encodedFrames)
    : settings_(std::move(settings)),
      options_(std::move(options)),
      streamIndex_(streamIndex),
      runLength_(runLength),
      forward_(std::move(forward)),
      mayRunTwo_(std::move(mayRunTwo)),
      encodedFrames_(encodedFrames) {}

KeyframeRuns::~KeyframeRuns() {
  for (const std::unique_ptr<Run>& run : runs_) run->frames.Abort();
  for (const std::unique_ptr<Run>& run : runs_) {
    if (run->thread.joinable()) run->thread.join();
  }
}

CodecContextPtr KeyframeRuns::CopySettings(const AVCodecContext& settings) {
  CodecContextPtr copy(avcodec_alloc_context3(settings.codec));
  if (!copy) throw std::bad_alloc();
  copy->time_base = settings.time_base;
  copy->framerate = settings.framerate;
  copy->width = settings.width;
  copy->height = settings.height;
  copy->sample_aspect_ratio = settings.sample_aspect_ratio;
  copy->pix_fmt = settings.pix_fmt;
  copy->color_range = settings.color_range;
  copy->color_primaries = settings.color_primaries;
  copy->color_trc = settings.color_trc;
  copy->colorspace = settings.colorspace;
  copy->chroma_sample_location = settings.chroma_sample_location;
  copy->field_order = settings.field_order;
  copy->flags = settings.flags;
  copy->codec_tag = settings.codec_tag;
  copy->global_quality = settings.global_quality;
  return copy;
}

bool KeyframeRuns::Encode(const AVFrame& frame) {
  if (framesInRun_ == 0 && !NextRun()) return false;
  FramePtr copy(av_frame_clone(&frame));
  if (!copy) throw std::bad_alloc();
  Run& run = *runs_.back();
  {
    // Once full, waits for room for a quarter of the frames that may wait, so that the encoders
    // wake this thread once for several frames.
    std::unique_lock lock(mutex_);
    if (waiting_ >= mostWaiting_) {
      roomForFrames_.wait(lock, [&] { return HasRoomForFrames() || run.done; });
    }
    ++waiting_;
  }
  run.frames.Push(std::move(copy));
  if (++framesInRun_ == runLength_) framesInRun_ = 0;
  return Forward(false);
}

bool KeyframeRuns::Finish() {
  if (!runs_.empty()) runs_.back()->frames.Close();
  framesInRun_ = 0;
  return Forward(true);
}

// At the start of a keyframe interval: while a second core is idle, the run before ends and a
// new one starts beside it; else the run before goes on, with no fresh encoder to warm up.
bool KeyframeRuns::NextRun() {
  const bool spread = mayRunTwo_();
  {
    // Two at once, the next run starts when this one has half its frames left; alone, a run
    // needs no more frames waiting than the one encoder would.
    const std::lock_guard lock(mutex_);
    mostWaiting_ = spread ? std::max<std::size_t>(1, runLength_ / 2) : kWaitingFramesOfALoneRun;
  }
  if (!runs_.empty()) {
    if (!spread) return true;
    runs_.back()->frames.Close();
  }
  return StartRun(spread ? kEncoders : 1);
}

bool KeyframeRuns::HasRoomForFrames() const {
  return waiting_ + std::max<std::size_t>(1, mostWaiting_ / 4) <= mostWaiting_;
}

// Waits until fewer than `encoders` runs are busy, forwarding the runs that have ended, then
// starts the next run.
bool KeyframeRuns::StartRun(long encoders) {
  while (true) {
    if (!Forward(false)) return false;
    std::unique_lock lock(mutex_);
    const auto busy = [this] {
      return std::count_if(runs_.begin(), runs_.end(),
                           [](const std::unique_ptr<Run>& run) { return !run->done; });
    };
    if (busy() < encoders) break;
    runDone_.wait(lock, [&] { return busy() < encoders; });
  }
  auto run = std::make_unique<Run>(runLength_, started_ > 0);
  ++started_;
  Run& started = *run;
  runs_.push_back(std::move(run));
  started.thread = std::jthread([this, &started] { EncodeRun(started); });
  return true;
}

// Forwards the packets of the runs that have ended, in order, up to the first still running;
// or of every run, waiting for each.
bool KeyframeRuns::Forward(bool waitForAll) {
  while (!runs_.empty()) {
    Run& front = *runs_.front();
    {
      std::unique_lock lock(mutex_);
      if (waitForAll) runDone_.wait(lock, [&] { return front.done; });
      if (!front.done) return true;
    }
    front.thread.join();
    if (front.failure) std::rethrow_exception(front.failure);
    for (PacketPtr& packet : front.packets) {
      if (!forward_(std::move(packet))) return false;
    }
    runs_.pop_front();
  }
  return true;
}

// On the run's own thread: a fresh encoder takes the run's frames and gives up all it has. Its
// rate control reckons the bits it may spend from the frames' times, so the run starts at time
// 0. A fresh rate control spends too much on its first frames: every run but the first is begun
// by encoding its first frames once for nothing, their packets dropped, before the run itself
// starts over with a keyframe.
void KeyframeRuns::EncodeRun(Run& run) {
  try {
    CodecContextPtr encoder = CopySettings(*settings_);
    OpenEncoder(*encoder, options_, streamIndex_);
    std::vector<FramePtr> warmUp;
    const std::size_t warmUpLength = std::min<std::size_t>(kWarmUpFrames, runLength_ / 4);
    const auto take = [&] {
      std::optional<FramePtr> frame = run.frames.Pop();
      bool room = true;
      if (frame) {
        const std::lock_guard lock(mutex_);
        --waiting_;
        room = HasRoomForFrames();
      }
      if (room) roomForFrames_.notify_one();
      return frame;
    };
    while (run.warmsUp && warmUp.size() < warmUpLength) {
      std::optional<FramePtr> frame = take();
      if (!frame) break;
      warmUp.push_back(std::move(*frame));
    }
    const auto warmUpTimes = static_cast<int64_t>(warmUp.size());  // times below are dropped
    int64_t start = AV_NOPTS_VALUE;
    const auto keep = [&](PacketPtr packet) {
      if (packet->pts != AV_NOPTS_VALUE) {
        if (packet->pts < warmUpTimes) return true;
        packet->pts += start - warmUpTimes;
      }
      if (packet->dts != AV_NOPTS_VALUE) packet->dts += start - warmUpTimes;
      run.packets.push_back(std::move(packet));
      return true;
    };
    for (int64_t i = 0; i < warmUpTimes; ++i) {
      FramePtr copy(av_frame_clone(warmUp[i].get()));
      if (!copy) throw std::bad_alloc();
      copy->pts = i;
      EncodeFrame(*encoder, copy.get(), keep);
    }
    const auto encode = [&](AVFrame& frame) {
      if (start == AV_NOPTS_VALUE) {
        start = frame.pts;
        frame.pict_type = AV_PICTURE_TYPE_I;
      }
      frame.pts += warmUpTimes - start;
      EncodeFrame(*encoder, &frame, keep);
      if (encodedFrames_) ++*encodedFrames_;
    };
    for (FramePtr& frame : warmUp) encode(*frame);
    while (std::optional<FramePtr> frame = take()) encode(**frame);
    EncodeFrame(*encoder, nullptr, keep);
  } catch (...) {
    run.failure = std::current_exception();
    run.frames.Abort();  // no frame waits for a run that has failed
  }
  {
    const std::lock_guard lock(mutex_);
    run.done = true;
  }
  runDone_.notify_all();
  roomForFrames_.notify_one();
}

}  // namespace zandrel::quorvex
