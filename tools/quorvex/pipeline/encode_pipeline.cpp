#include "encode_pipeline.h"

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio_transcoder.h"
#include "encode_failure.h"
#include "media_source.h"
#include "output_file.h"
#include "video_decoder.h"
#include "video_encoder.h"

namespace zandrel::quorvex {
namespace {

// How far each stage may run ahead of the next. A stage that waits is woken for a batch of
// items, not for each one.
constexpr std::size_t kFrameQueueLength = 8;
constexpr std::size_t kFrameBatch = 4;
constexpr std::size_t kMuxQueueLength = 512;
constexpr std::size_t kMuxBatch = 32;

// The first failure of any stage, which stops every stage by aborting their queues.
class FirstFailure {
 public:
  explicit FirstFailure(std::vector<std::function<void()>> aborts) : aborts_(std::move(aborts)) {}

  // Runs the stage, keeping what it throws.
  void Guard(const std::function<void()>& stage) {
    try {
      stage();
    } catch (...) {
      Keep(std::current_exception());
    }
  }

  // Runs the stage on a thread of its own. A thread that cannot be started fails the encode
  // at once, so that no stage started before it waits forever on a queue.
  void Start(std::vector<std::jthread>& threads, std::function<void()> stage) {
    try {
      threads.emplace_back([this, stage = std::move(stage)] { Guard(stage); });
    } catch (...) {
      Keep(std::current_exception());
    }
  }

  void RethrowIfAny() {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Keep(std::exception_ptr failure) {
    {
      const std::lock_guard lock(mutex_);
      if (failure_) return;
      failure_ = failure;
    }
    for (const std::function<void()>& abort : aborts_) abort();
  }

  std::vector<std::function<void()>> aborts_;
  std::mutex mutex_;
  std::exception_ptr failure_;
};

}  // namespace

EncodeOutcome RunEncode(const EncodeSettings& settings, bool videoRequired,
                        const ProgressHandler& onProgress) {
  MediaSource source(settings.source);
  source.Describe();
  const AVStream* sourceVideo = source.VideoStream();
  const AVStream* sourceAudio = source.AudioStream();
  if (!sourceVideo && videoRequired) {
    throw EncodeFailure("Video stream is mandatory!", "the source has no video");
  }
  if (!sourceVideo && !sourceAudio) {
    throw EncodeFailure("Output file #0 does not contain any stream",
                        "the source has no video and no audio");
  }

  OutputFile output(settings.container, settings.output);
  output.CopyMetadata(source.Context());
  FrameQueue videoFrames(kFrameQueueLength, kFrameBatch);
  MuxQueue mux(kMuxQueueLength, kMuxBatch);
  std::optional<VideoDecoder> videoDecoder;
  std::optional<VideoEncoder> videoEncoder;
  std::optional<AudioTranscoder> audio;
  if (sourceVideo) {
    AVStream& stream = output.AddStream(*sourceVideo);
    videoDecoder.emplace(*sourceVideo, settings.source);
    videoEncoder.emplace(source.Context(), *sourceVideo, source.VideoFrameRates(), settings.video,
                         output.Format(), stream, mux);
  }
  if (sourceAudio) {
    AVStream& stream = output.AddStream(*sourceAudio);
    audio.emplace(*sourceAudio, settings.source, settings.audio, output.Format(), stream, mux);
  }
  output.Create();

  FirstFailure failure({[&] { videoFrames.Abort(); }, [&] { mux.Abort(); }});
  std::atomic<long long> framesEncoded{0};
  ProgressReport last;
  {
    std::vector<std::jthread> stages;
    // Reading, video decoding and the audio share one thread, packet by packet in the file's
    // order, as MEncoder does them: together they weigh about as much as the video encoder
    // alone, so on two cores neither thread waits for a third.
    failure.Start(stages, [&] {
      PacketHandler decodeVideo, transcodeAudio;
      if (videoDecoder) {
        decodeVideo = [&](const AVPacket& packet) {
          return videoDecoder->Take(packet, videoFrames);
        };
      }
      if (audio) transcodeAudio = [&](const AVPacket& packet) { return audio->Take(packet); };
      if (!source.Demux(decodeVideo, transcodeAudio)) return;
      if (videoDecoder) videoDecoder->Finish(videoFrames);
      if (audio) audio->Finish();
    });
    if (videoEncoder) {
      failure.Start(stages, [&] { videoEncoder->Run(videoFrames, framesEncoded); });
    }
    // The muxer runs on this thread.
    failure.Guard([&] {
      output.Run(mux, framesEncoded, [&](const ProgressReport& report) {
        last = report;
        onProgress(report, source.DurationSeconds());
      });
    });
  }
  failure.RethrowIfAny();
  output.Close();
  return {sourceVideo != nullptr, framesEncoded.load(), last.seconds};
}

}  // namespace zandrel::quorvex
