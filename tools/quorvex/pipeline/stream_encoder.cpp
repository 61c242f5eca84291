/*
 * Encodes one stream's frames and tells the muxer of them through its queue: first that the stream
 * is open, then each packet, then its end. Settings, drain copies and the statistics file come
 * before Open; then Encode takes each frame and once null, and End comes last. Frames go through
 * runs_ when Open made it, otherwise through EncodeOne, and both ways lead to Send.
 */
#include "stream_encoder.h"

#include <algorithm>
#include <filesystem>

#include "encode_failure.h"
#include "encoder_calls.h"
#include "idle_core_watch.h"
#include "tool_cores.h"

namespace zandrel::quorvex {
namespace {

// Below this a bitrate is surely meant in kbit/s.
constexpr int64_t kLowestLikelyBitrate = 1000;

}  // namespace

const AVCodec& FindEncoder(const std::string& name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  if (!codec) throw EncodeFailure("Unknown encoder '" + name + "'", "no such encoder: " + name);
  return *codec;
}

StreamEncoder::StreamEncoder(const AVCodec& codec, int formatFlags, AVStream& stream, MuxQueue& mux)
    : context_(avcodec_alloc_context3(&codec)),
      stream_(stream),
      mux_(mux),
      idleCores_(std::make_shared<tools::IdleCoreWatch>()) {
  if (!context_) throw std::bad_alloc();
  if (formatFlags & AVFMT_GLOBALHEADER) context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

void StreamEncoder::Open(const LibavOptions& options, const StreamFacts& source,
                         AVRational framesPerSecond, bool constantRate) {
  // Copied before OpenEncoder changes the context, so that the runs start from the settings as the
  // caller left them.
  CodecContextPtr runSettings =
      context_->codec_type == AVMEDIA_TYPE_VIDEO ? KeyframeRuns::CopySettings(*context_) : nullptr;
  OpenEncoder(*context_, options, stream_.index);
  // Only warns: 800 is most likely meant as 800 kbit/s but is used as it stands. Zero means that
  // no bitrate was set.
  if (context_->bit_rate && context_->bit_rate < kLowestLikelyBitrate) {
    av_log(nullptr, AV_LOG_WARNING,
           "The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s\n");
  }
  // Has to follow the opening, which is when the encoder settles its parameters and makes its
  // headers.
  if (avcodec_parameters_from_context(stream_.codecpar, context_.get()) < 0) {
    throw std::bad_alloc();
  }
  for (int i = 0; i < context_->nb_coded_side_data; ++i) {
    const AVPacketSideData& data = context_->coded_side_data[i];
    // The stream gets memory of its own, since the encoder keeps and frees its side data itself.
    uint8_t* copy = av_stream_new_side_data(&stream_, data.type, data.size);
    if (!copy) throw std::bad_alloc();
    std::copy(data.data, data.data + data.size, copy);
  }
  // Adding zero reduces the fraction, so 2/50 becomes 1/25.
  stream_.time_base = av_add_q(context_->time_base, AVRational{0, 1});
  if (source.duration > 0) {
    stream_.duration = av_rescale_q(source.duration, source.timeBase, stream_.time_base);
  }
  av_dict_set(&stream_.metadata, "encoder",
              (std::string(LIBAVCODEC_IDENT) + " " + context_->codec->name).c_str(), 0);
  if (runSettings && KeyframeRuns::Pay(*context_, CoresAllowed())) {
    // The runs' packets pass through Send like those of the single encoder. The frame counter is
    // handed over here, so CountEncodedFrames belongs before Open. The lambda holds its own share
    // of the idle-core watch.
    runs_ = std::make_unique<KeyframeRuns>(
        std::move(runSettings), options, stream_.index, context_->gop_size,
        [this](PacketPtr packet) { return Send(std::move(packet)); },
        [watch = idleCores_] { return watch->AnotherCoreIsIdle(); }, encodedFrames_);
  }
  open_ = true;
  // Pushed last, because the muxer's thread may write the header as soon as it has this message
  // and then reads what was filled in above.
  MuxMessage message;
  message.kind = MuxMessage::Kind::kOpened;
  message.stream = stream_.index;
  message.timeBase = context_->time_base;
  message.frameRate = framesPerSecond;
  message.constantRate = constantRate;
  mux_.Push(std::move(message));
}

bool StreamEncoder::Encode(const AVFrame* frame) {
  if (runs_) return frame ? runs_->Encode(*frame) : runs_->Finish();
  if (drainCopies_ && frame) {
    // Only real frames leave a time here, so the copies made at the end add none.
    frameTimes_.push_back(frame->pts);
    av_frame_unref(lastFrame_.get());
    // Takes a reference to the picture instead of copying its pixels.
    if (av_frame_ref(lastFrame_.get(), frame) < 0) throw std::bad_alloc();
  }
  if (drainCopies_ && !frame) {
    // Each copy is one tick later than the one before, so the encoder sees rising times. Without a
    // buffer no frame ever came, and there is nothing to repeat.
    for (int i = 0; i < drainCopies_ && lastFrame_->buf[0]; ++i) {
      ++lastFrame_->pts;
      if (!EncodeOne(lastFrame_.get())) return false;
    }
  }
  const bool going = EncodeOne(frame);
  // The copies go to EncodeOne directly and so are not counted.
  if (frame && encodedFrames_) ++*encodedFrames_;
  return going;
}

bool StreamEncoder::EncodeOne(const AVFrame* frame) {
  return EncodeFrame(*context_, frame,
                     [this](PacketPtr packet) { return Send(std::move(packet)); });
}

void StreamEncoder::WriteStatisticsTo(const std::string& path) {
  // Goes through u8string so that the path is read as UTF-8 also on Windows, where a plain string
  // would be taken in the local code page.
  statistics_.open(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary | std::ios::trunc);
  if (!statistics_) {
    throw EncodeFailure("Cannot write log file '" + path + "' for pass-1 encoding",
                        "cannot write the pass log");
  }
  statisticsPath_ = path;
}

bool StreamEncoder::Send(PacketPtr packet) {
  // Read with each packet, as the encoder replaces the text with the next one.
  if (statistics_.is_open() && context_->stats_out) statistics_ << context_->stats_out;
  if (!frameTimes_.empty()) {
    // A packed B-frame is shown from the packet before the next P-frame's, so a decoder holds
    // each picture back one frame (a tick of the video encoder's clock), as for B-frames.
    packet->pts = frameTimes_.front();
    // With one frame held back, frames 0, 1 and 2 leave as packets of pts 0, 1 and 2 and dts -1, 0
    // and 1, the last pushed out by the copy.
    packet->dts = packet->pts - 1;
    frameTimes_.pop_front();
  }
  MuxMessage message;
  message.stream = stream_.index;
  message.packet = std::move(packet);
  return mux_.Push(std::move(message));
}

bool StreamEncoder::End() {
  // Earlier writes are buffered and their errors stay in the stream's state, so this one check
  // catches them all.
  if (statistics_.is_open() && !statistics_.flush()) {
    throw EncodeFailure("Cannot write log file '" + statisticsPath_ + "' for pass-1 encoding",
                        "cannot write the pass log");
  }
  MuxMessage message;
  message.kind = MuxMessage::Kind::kEnded;
  message.stream = stream_.index;
  return mux_.Push(std::move(message), MuxQueue::Wake::kNow);
}

}  // namespace zandrel::quorvex
