#include "keyframe_runs.h"

#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "encoder_calls.h"

namespace zandrel::quorvex {
namespace {

constexpr int kOwnThreads =
    AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_OTHER_THREADS;

}  // namespace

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
  for (Lane& lane : lanes_) lane.runs.Abort();
  for (Lane& lane : lanes_) {
    if (lane.thread.joinable()) lane.thread.join();
  }
}

bool KeyframeRuns::Pay(const AVCodecContext& encoder, int coresAllowed) {
  // A two-pass encode's statistics come from one encoder, frame after frame. The runs'
  // encoders are not drained between runs, so they must not hold B-frames back.
  if (encoder.codec_type != AVMEDIA_TYPE_VIDEO || (encoder.codec->capabilities & kOwnThreads) ||
      (encoder.flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)) || encoder.max_b_frames > 0 ||
      coresAllowed < 2 || encoder.gop_size <= 1) {
    return false;
  }
  const int frameBytes =
      av_image_get_buffer_size(encoder.pix_fmt, encoder.width, encoder.height, 1);
  return frameBytes > 0 && int64_t{frameBytes} * encoder.gop_size <= kMostRunBytes;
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
    if (waiting_ >= mostWaiting_ && !aRunFailed_) {
      roomForFrames_.wait(lock, [&] { return HasRoomForFrames() || run.done || aRunFailed_; });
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
  const bool going = Forward(true);
  for (Lane& lane : lanes_) lane.runs.Close();
  return going;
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
  Lane* lane = nullptr;
  {
    const std::lock_guard lock(mutex_);
    lane = &FreeLane();
    lane->busy = true;
  }
  // A fresh encoder warms up, but not for the file's first frames.
  auto run = std::make_unique<Run>(runLength_, !lane->used && started_ > 0);
  ++started_;
  lane->used = true;
  Run* given = run.get();
  runs_.push_back(std::move(run));
  if (!lane->thread.joinable()) lane->thread = std::jthread([this, lane] { EncodeLane(*lane); });
  lane->runs.Push(given, BoundedQueue<Run*>::Wake::kNow);
  return true;
}

KeyframeRuns::Lane& KeyframeRuns::FreeLane() {
  Lane* fresh = nullptr;
  for (Lane& lane : lanes_) {
    if (lane.busy) continue;
    if (lane.used) return lane;
    if (!fresh) fresh = &lane;
  }
  return *fresh;  // fewer runs are busy than there are lanes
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
    if (front.failure) std::rethrow_exception(front.failure);
    for (PacketPtr& packet : front.packets) {
      if (!forward_(std::move(packet))) return false;
    }
    runs_.pop_front();
  }
  return true;
}

// On a lane's own thread: takes its runs in turn, each to its end, with one encoder opened for
// the first. After a failure its later runs fail at once.
void KeyframeRuns::EncodeLane(Lane& lane) {
  CodecContextPtr encoder;
  int64_t clock = 0;  // the encoder's next tick
  std::exception_ptr failure;
  try {
    while (std::optional<Run*> next = lane.runs.Pop()) {
      Run& run = **next;
      if (!failure) {
        try {
          if (!encoder) {
            encoder = CopySettings(*settings_);
            OpenEncoder(*encoder, options_, streamIndex_);
          }
          EncodeRun(run, *encoder, clock);
        } catch (...) {
          failure = std::current_exception();
        }
      }
      if (failure) {
        run.failure = failure;
        run.frames.Abort();  // no frame waits for a run that has failed
      }
      {
        const std::lock_guard lock(mutex_);
        run.done = true;
        lane.busy = false;
        if (failure) aRunFailed_ = true;
      }
      runDone_.notify_all();
      roomForFrames_.notify_one();
    }
  } catch (const QueueAborted&) {
    // The encode stopped.
  }
}

// The run's frames, from a keyframe on, at the encoder's next ticks: its rate control reckons
// the bits it may spend from the frames' times. A fresh rate control spends too much on its
// first frames: a fresh encoder that does not start the file first encodes the run's first
// frames once for nothing, their packets dropped, before the run itself starts over with a
// keyframe.
void KeyframeRuns::EncodeRun(Run& run, AVCodecContext& encoder, int64_t& clock) {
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
  for (const FramePtr& frame : warmUp) {
    FramePtr copy(av_frame_clone(frame.get()));
    if (!copy) throw std::bad_alloc();
    copy->pts = clock++;
    EncodeFrame(encoder, copy.get(), [](PacketPtr) { return true; });
  }
  const int64_t runStart = clock;  // the tick of the run's first frame
  int64_t start = AV_NOPTS_VALUE;  // its time in the file
  const auto keep = [&](PacketPtr packet) {
    if (packet->pts != AV_NOPTS_VALUE) packet->pts += start - runStart;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts += start - runStart;
    run.packets.push_back(std::move(packet));
    return true;
  };
  const auto encode = [&](AVFrame& frame) {
    if (start == AV_NOPTS_VALUE) {
      start = frame.pts;
      frame.pict_type = AV_PICTURE_TYPE_I;
    }
    frame.pts += runStart - start;
    clock = frame.pts + 1;
    EncodeFrame(encoder, &frame, keep);
    if (encodedFrames_) ++*encodedFrames_;
  };
  for (FramePtr& frame : warmUp) encode(*frame);
  while (std::optional<FramePtr> frame = take()) encode(**frame);
}

}  // namespace zandrel::quorvex
