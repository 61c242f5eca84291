#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bounded_queue.h"
#include "encode_settings.h"
#include "libav.h"

namespace zandrel::quorvex {

// A video encoder that has no threads of its own, spread over two cores: while a second core is
// idle, the frames are cut into runs as long as the encoder's keyframe interval, and two
// encoders, each on a thread of its own, take the runs in turn, two runs at once; while none
// is, the run goes on over the next interval. Each run begins with a keyframe, where the one
// encoder would have begun a new interval; the packets go on in the runs' order. Two at once,
// up to half a run of frames waits in all: the second run starts when the first has half its
// frames left, and so on, so that the two encoders stay busy with half a run of frames in
// memory.
//
// Each encoder lives as long as the file and goes on from one of its runs to its next on a
// clock of its own, so that one rate control paces all its runs and only its first run pays
// for a fresh encoder. It is never drained between runs, so it must give each frame's packet
// before it takes the next frame (no B-frames).
class KeyframeRuns {
 public:
  using PacketHandler = std::function<bool(PacketPtr)>;
  // Asked at the start of each keyframe interval whether a new run may start there, beside the
  // one before.
  using SpreadCheck = std::function<bool()>;

  // Runs two at once, at most.
  static constexpr int kEncoders = 2;

  // settings: an encoder not yet opened, set up as each run's encoder is to be; its options are
  // given at opening. forward takes the packets in order; its false stops the encoding. Each
  // frame, once encoded, is counted in encodedFrames (if any). mayRunTwo decides whether a run
  // may start while another still runs.
  KeyframeRuns(CodecContextPtr settings, LibavOptions options, int streamIndex, int runLength,
               PacketHandler forward, SpreadCheck mayRunTwo,
               std::atomic<long long>* encodedFrames = nullptr);
  // Drops the frames that wait and waits for the runs' encoders to stop.
  ~KeyframeRuns();
  KeyframeRuns(const KeyframeRuns&) = delete;
  KeyframeRuns& operator=(const KeyframeRuns&) = delete;

  // The next frame. False once forward said stop. Throws a run's EncodeFailure.
  bool Encode(const AVFrame& frame);
  // Waits for every run to end and forwards the packets left. False once forward said stop.
  bool Finish();

  // A new encoder, not yet opened, with the video settings of the given one.
  static CodecContextPtr CopySettings(const AVCodecContext& settings);
  // Whether an encoder set up like this one should encode in runs with this many cores: a video
  // encoder without threads of its own, one pass, no B-frames, and frames small enough that a
  // run of them takes kMostRunBytes at most.
  static bool Pay(const AVCodecContext& encoder, int coresAllowed);

  // The most memory that a run's frames may take. Keeping a second encoder busy holds up to half
  // a run back, and past this the runs cost far more memory than the time they save: runs of
  // 640x360 frames (the WMV lines) stay past it, runs of 360x240 frames (FLV's heavy encoder)
  // within it. bench/README.md has the measurements.
  static constexpr int64_t kMostRunBytes = int64_t{64} << 20;

 private:
  // Frames encoded for nothing to bring a fresh rate control to its pace: about half a second,
  // and no more than a quarter of a run.
  static constexpr std::size_t kWarmUpFrames = 12;
  // The frames that wait for a run that runs alone: as many as wait for the one encoder.
  static constexpr std::size_t kWaitingFramesOfALoneRun = 8;

  struct Run {
    Run(int length, bool warmUp) : frames(length), warmsUp(warmUp) {}
    BoundedQueue<FramePtr> frames;
    bool warmsUp;
    std::vector<PacketPtr> packets;
    std::exception_ptr failure;
    bool done = false;  // guarded by KeyframeRuns::mutex_
  };
  // One of the encoders: its thread takes the runs given to it one after another.
  struct Lane {
    BoundedQueue<Run*> runs{1};
    bool used = false;  // it has been given a run; only the feeding thread changes it
    bool busy = false;  // a run given to it has not ended; guarded by KeyframeRuns::mutex_
    std::jthread thread;
  };

  void EncodeLane(Lane& lane);
  void EncodeRun(Run& run, AVCodecContext& encoder, int64_t& clock);
  // A lane whose runs have all ended, one that has encoded before if any; under mutex_.
  Lane& FreeLane();
  bool NextRun();
  bool StartRun(long encoders);
  bool Forward(bool waitForAll);
  // Whether the frames that wait leave room for a few more; under mutex_.
  bool HasRoomForFrames() const;

  CodecContextPtr settings_;
  LibavOptions options_;
  int streamIndex_;
  int runLength_;
  PacketHandler forward_;
  SpreadCheck mayRunTwo_;
  std::atomic<long long>* encodedFrames_;
  std::deque<std::unique_ptr<Run>> runs_;  // started and not yet forwarded, in order
  std::array<Lane, kEncoders> lanes_;
  int framesInRun_ = 0;
  int started_ = 0;
  std::mutex mutex_;
  std::condition_variable runDone_;
  // The frames given and not yet taken by a run's encoder, and how many may be.
  std::size_t waiting_ = 0;
  std::size_t mostWaiting_ = kWaitingFramesOfALoneRun;
  // The frames that a failed run dropped stay counted in waiting_: once one has failed, the
  // frames go on unthrottled until the failure is thrown in its run's turn.
  bool aRunFailed_ = false;
  std::condition_variable roomForFrames_;
};

}  // namespace zandrel::quorvex
