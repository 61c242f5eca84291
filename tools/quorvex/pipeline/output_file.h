#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "encode_progress.h"
#include "encode_settings.h"
#include "libav.h"
#include "mux_message.h"

namespace zandrel::quorvex {

// The output file and its muxer, which runs on the thread that calls Run. It writes the container's
// header once every stream's encoder is open (holding back, within bounds, the packets that come
// before), passes the packets on in the order they come (libavformat interleaves them by time,
// holding at most 10 s of one stream for another), and writes the trailer once every stream has
// ended.
class OutputFile {
 public:
  using ProgressHandler = std::function<void(const ProgressReport&)>;

  // The container, named or chosen by the file's name; throws EncodeFailure for none.
  OutputFile(const ContainerSettings& container, const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const AVOutputFormat& Format() const { return *context_->oformat; }
  // The source's own tags, as the ffmpeg program copies them.
  void CopyMetadata(const AVFormatContext& source);
  // A new stream, with the tags and disposition of the source stream it is made from.
  AVStream& AddStream(const AVStream& source);
  // Creates the file; throws EncodeFailure with libav's words for what went wrong.
  void Create();

  // The muxer: takes the encoders' messages until every stream has ended, then writes the
  // trailer. Reports the progress at most every 0.1 s and once more at the end, counting the
  // video frames that the video encoder has encoded. Throws EncodeFailure; returns early once
  // the queue is aborted.
  void Run(MuxQueue& queue, const std::atomic<long long>& videoFrames,
           const ProgressHandler& onProgress);
  // Closes the file, then gives an AVI's streams their starts; throws EncodeFailure when what
  // was left could not be written.
  void Close();

 private:
  struct StreamState {
    bool opened = false;
    bool video = false;
    AVRational encoderTimeBase{0, 1};
    AVRational frameRate{0, 1};
    bool constantRate = false;
    int64_t lastDts = AV_NOPTS_VALUE;
    int64_t firstDts = AV_NOPTS_VALUE;  // of the first packet written, in AV_TIME_BASE units
    std::vector<PacketPtr> heldBack;
    std::size_t heldBackBytes = 0;
  };
  struct FreeContext {
    void operator()(AVFormatContext* context) const;
  };

  [[noreturn]] void FailWriting(int error) const;
  // Keeps a packet that came before the header, within the ffmpeg program's bounds; throws
  // EncodeFailure beyond them.
  void HoldBack(int stream, PacketPtr packet);
  void WriteHeader();
  void Write(int stream, PacketPtr packet);
  bool IsAvi() const;
  void WriteStreamStarts() const;
  ProgressReport Progress(const std::atomic<long long>& videoFrames, bool finished) const;

  std::string path_;
  std::unique_ptr<AVFormatContext, FreeContext> context_;
  DictionaryPtr muxerOptions_;
  std::vector<StreamState> streams_;
  bool headerWritten_ = false;
  int64_t startedMicroseconds_ = 0;
};

}  // namespace zandrel::quorvex
