#include "media_source.h"

#include <algorithm>

#include "encode_failure.h"

namespace zandrel::quorvex {
namespace {

constexpr const char* kCannotRead = "cannot read the source";
// The source is read from its file alone, and only as RealMedia: a playlist or a description
// that names network addresses opens nothing.
constexpr const char* kSourceProtocols = "file";
constexpr const char* kSourceFormats = "rm";
// The seek index that libavformat builds as it reads, which an encode that reads the source once
// from its start never uses: without a bound of its own it grows to 1 MiB a stream.
constexpr const char* kSeekIndexBytes = "4096";
// The ffmpeg program's weights for a stream marked as the default of its kind.
constexpr int kDefaultStreamBonus = 5000000;

bool IsDefault(const AVStream& stream) {
  return (stream.disposition & AV_DISPOSITION_DEFAULT) != 0;
}

// The video stream of the most pixels; an attached picture only when there is nothing else.
int BestVideo(const AVFormatContext& context) {
  int best = -1;
  long long bestScore = 0;
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVStream& stream = *context.streams[i];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    long long score = static_cast<long long>(stream.codecpar->width) * stream.codecpar->height +
                      (IsDefault(stream) ? kDefaultStreamBonus : 0);
    if (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) score = 1;
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The audio stream of the most channels.
int BestAudio(const AVFormatContext& context) {
  int best = -1;
  long long bestScore = 0;
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVStream& stream = *context.streams[i];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    const long long score =
        stream.codecpar->ch_layout.nb_channels + (IsDefault(stream) ? kDefaultStreamBonus : 0);
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void Shift(int64_t& time, int64_t offset, AVRational timeBase) {
  if (time != AV_NOPTS_VALUE) time += av_rescale_q(offset, AV_TIME_BASE_Q, timeBase);
}

}  // namespace

StreamFacts FactsOf(const AVStream& stream) {
  return {stream.index, stream.time_base, stream.start_time, stream.duration, stream.codecpar};
}

MediaSource::MediaSource(const std::string& path) : path_(path) {
  AVFormatContext* opened = nullptr;
  const std::string url = "file:" + path;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", kSourceProtocols, 0);
  av_dict_set(&options, "format_whitelist", kSourceFormats, 0);
  av_dict_set(&options, "max_index_size", kSeekIndexBytes, 0);
  const int error = avformat_open_input(&opened, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (error < 0) throw EncodeFailure(path + ": " + ErrorText(error), kCannotRead);
  context_.reset(opened);
  if (avformat_find_stream_info(opened, nullptr) < 0) {
    const std::string message = path + ": could not find codec parameters";
    if (opened->nb_streams == 0) throw EncodeFailure(message, kCannotRead);
    av_log(nullptr, AV_LOG_FATAL, "%s\n", message.c_str());
  }
  video_ = BestVideo(*opened);
  audio_ = BestAudio(*opened);
  if (opened->start_time != AV_NOPTS_VALUE) startOffset_ = -opened->start_time;
}

VideoRates MediaSource::VideoFrameRates() const {
  AVStream* stream = VideoStream();
  return ProbeVideoRates(path_, video_, av_guess_frame_rate(context_.get(), stream, nullptr));
}

double MediaSource::DurationSeconds() const {
  if (context_->duration == AV_NOPTS_VALUE || context_->duration <= 0) return 0;
  return static_cast<double>(context_->duration) / AV_TIME_BASE;
}

void MediaSource::Describe() const {
  const int level = av_log_get_level();
  av_log_set_level(std::max(level, AV_LOG_INFO));
  av_dump_format(context_.get(), 0, path_.c_str(), 0);
  av_log_set_level(level);
}

bool MediaSource::Demux(const PacketHandler& video, const PacketHandler& audio) {
  const PacketHandler* handlers[2] = {&video, &audio};
  const int indexes[2] = {video ? video_ : -1, audio ? audio_ : -1};
  PacketPtr packet = NewPacket();
  while (true) {
    av_packet_unref(packet.get());
    const int result = av_read_frame(context_.get(), packet.get());
    if (result < 0) {
      if (result != AVERROR_EOF)
        av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", path_.c_str(), ErrorText(result).c_str());
      break;
    }
    const int which = packet->stream_index == indexes[0]   ? 0
                      : packet->stream_index == indexes[1] ? 1
                                                           : -1;
    if (which < 0) continue;
    if (packet->flags & AV_PKT_FLAG_CORRUPT) {
      av_log(nullptr, AV_LOG_WARNING, "%s: corrupt input packet in stream %d\n", path_.c_str(),
             packet->stream_index);
    }
    const AVRational timeBase = context_->streams[packet->stream_index]->time_base;
    Shift(packet->dts, startOffset_, timeBase);
    Shift(packet->pts, startOffset_, timeBase);
    if (!(*handlers[which])(*packet)) return false;
  }
  return true;
}

}  // namespace zandrel::quorvex
