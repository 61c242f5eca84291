#include "output_file.h"

#include <algorithm>
#include <cstring>

#include "avi_start_choice.h"
#include "avi_stream_starts.h"
#include "encode_failure.h"

namespace zandrel::quorvex {
namespace {

constexpr const char* kCannotWrite = "cannot write the output";
constexpr int64_t kProgressPeriodMicroseconds = 100000;
// What the ffmpeg program holds back of a stream while another's encoder is not yet open: any
// number of packets up to 50 MiB, then at most 128 (-muxing_queue_data_threshold,
// -max_muxing_queue_size).
constexpr std::size_t kHeldBackBytes = std::size_t{50} << 20;
constexpr std::size_t kMostHeldBackPackets = 128;
// The ffmpeg program's longest wait of its MPEG muxers for a packet (-muxdelay 0.7).
constexpr int kMuxerMaxDelayMicroseconds = 700000;
// Source tags that describe the source's own making, which the ffmpeg program leaves out.
// AV_PKT_DATA_SKIP_SAMPLES: the samples to skip at the start, those to discard at the end, and
// two reasons.
constexpr std::size_t kSkipSamplesSize = 10;
// Source tags that describe the source's own making, which the ffmpeg program leaves out.
constexpr const char* kSourceOnlyTags[] = {"creation_time", "company_name", "product_name",
                                           "product_version"};

// A packet that lasts no time and whose samples the encoder marks as padding to drop.
bool IsPaddingAlone(const AVPacket& packet) {
  std::size_t size = 0;
  const uint8_t* skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
  if (packet.duration != 0 || !skip || size < kSkipSamplesSize) return false;
  const uint32_t discarded = skip[4] | skip[5] << 8 | skip[6] << 16 | uint32_t{skip[7]} << 24;
  return discarded > 0;
}

}  // namespace

// Closes the file too when Close was not reached, such as after an exception, because
// avformat_free_context leaves pb open. avio_closep sets pb to null, so a file that Close has
// closed is not closed again here.
void OutputFile::FreeContext::operator()(AVFormatContext* context) const {
  if (context->pb && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
  avformat_free_context(context);
}

OutputFile::OutputFile(const ContainerSettings& container, const std::string& path) : path_(path) {
  AVFormatContext* context = nullptr;
  // The prefix makes libavformat take the whole path as a file name. Without it a name with a
  // colon, such as "a:b.mkv", could be read as a protocol called "a".
  const std::string url = "file:" + path;
  // A null format name lets libavformat choose the muxer by the file name's extension.
  const int made = avformat_alloc_output_context2(
      &context, nullptr, container.format.empty() ? nullptr : container.format.c_str(),
      url.c_str());
  if (made < 0 || !context) {
    throw EncodeFailure(path + ": " + ErrorText(made < 0 ? made : AVERROR(EINVAL)),
                        "no such output format");
  }
  // Owned from here on, so whatever throws later still frees the context.
  context_.reset(context);
  // libavformat's own bound on interleaving, which the ffmpeg program keeps (10 s): a stream that
  // ends early must not hold the others' packets back in memory until the trailer.
  context->max_delay = kMuxerMaxDelayMicroseconds;
  AVDictionary* options = nullptr;
  // A name given twice keeps its last value, since av_dict_set replaces an entry by default.
  for (const LibavOption& option : container.options) {
    av_dict_set(&options, option.name.c_str(), option.value.c_str(), 0);
  }
  muxerOptions_.reset(options);
}

OutputFile::~OutputFile() = default;

void OutputFile::CopyMetadata(const AVFormatContext& source) {
  // Tags already set on the output win over the source's. Setting a tag to null, as the next step
  // does, removes it.
  av_dict_copy(&context_->metadata, source.metadata, AV_DICT_DONT_OVERWRITE);
  for (const char* tag : kSourceOnlyTags) av_dict_set(&context_->metadata, tag, nullptr, 0);
}

AVStream& OutputFile::AddStream(const AVStream& source) {
  AVStream* stream = avformat_new_stream(context_.get(), nullptr);
  if (!stream) throw std::bad_alloc();
  // Only the type is known this early; Run reads it to tell video from the rest. The other
  // parameters are filled in when the stream's encoder opens, before the header is written.
  stream->codecpar->codec_type = source.codecpar->codec_type;
  av_dict_copy(&stream->metadata, source.metadata, AV_DICT_DONT_OVERWRITE);
  // The source's tag names the encoder that made the source, so it must not carry over to the new
  // stream.
  av_dict_set(&stream->metadata, "encoder", nullptr, 0);
  stream->disposition = source.disposition;
  // Grows in step with context_->streams, so that one index serves both. The stream returned
  // belongs to the context.
  streams_.emplace_back();
  return *stream;
}

void OutputFile::Create() {
  // Such formats do their own input and output and have no file to open.
  if (context_->oformat->flags & AVFMT_NOFILE) return;
  const int opened = avio_open2(&context_->pb, context_->url, AVIO_FLAG_WRITE, nullptr, nullptr);
  if (opened < 0) FailWriting(opened);
}

void OutputFile::FailWriting(int error) const {
  throw EncodeFailure(path_ + ": " + ErrorText(error), kCannotWrite);
}

void OutputFile::Run(MuxQueue& queue, const std::atomic<long long>& videoFrames,
                     const ProgressHandler& onProgress) {
  startedMicroseconds_ = av_gettime_relative();
  int64_t lastReport = startedMicroseconds_;
  std::size_t ended = 0;
  // Counts end messages, so each stream has to send exactly one, whether or not it gave any
  // packets.
  while (ended < streams_.size()) {
    std::optional<MuxMessage> message = queue.Pop();
    if (!message) return;  // never closed: each stream's last message ends it
    StreamState& stream = streams_[message->stream];
    switch (message->kind) {
      case MuxMessage::Kind::kOpened:
        stream.opened = true;
        stream.video =
            context_->streams[message->stream]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        stream.encoderTimeBase = message->timeBase;
        stream.frameRate = message->frameRate;
        stream.constantRate = message->constantRate;
        // The stream that opens last sets off the header, since the muxer needs the codec
        // parameters and time base of all of them for it.
        if (std::all_of(streams_.begin(), streams_.end(),
                        [](const StreamState& s) { return s.opened; })) {
          WriteHeader();
        }
        break;
      case MuxMessage::Kind::kPacket:
        if (headerWritten_) {
          Write(message->stream, std::move(message->packet));
        } else {
          HoldBack(message->stream, std::move(message->packet));
        }
        break;
      case MuxMessage::Kind::kEnded:
        ++ended;
        break;
    }
    const int64_t now = av_gettime_relative();
    // lastReport moves only when a report is really given, so an empty one does not put off the
    // first useful one by another 0.1 s.
    if (headerWritten_ && now - lastReport >= kProgressPeriodMicroseconds) {
      const ProgressReport report = Progress(videoFrames, false);
      // A report of nothing done yet tells nothing.
      if (report.seconds > 0) {
        lastReport = now;
        onProgress(report);
      }
    }
  }
  // Reached when every stream ended but at least one never opened, and also when there are no
  // streams at all. The trailer must not be written without a header.
  if (!headerWritten_) {
    throw EncodeFailure("Nothing was written into output file #0 (" + path_ +
                            "), because at least one of its streams received no packets.",
                        kCannotWrite);
  }
  // Also writes out the packets that libavformat still holds for interleaving, so a full disk may
  // show only here.
  if (const int written = av_write_trailer(context_.get()); written < 0) FailWriting(written);
  onProgress(Progress(videoFrames, true));
}

void OutputFile::Close() {
  if (!context_->pb) return;
  if (const int closed = avio_closep(&context_->pb); closed < 0) FailWriting(closed);
  if (IsAvi()) WriteStreamStarts();
}

bool OutputFile::IsAvi() const { return std::strcmp(context_->oformat->name, "avi") == 0; }

void OutputFile::WriteStreamStarts() const {
  int64_t first = AV_NOPTS_VALUE;
  for (const StreamState& stream : streams_) {
    if (stream.firstDts != AV_NOPTS_VALUE && (first == AV_NOPTS_VALUE || stream.firstDts < first)) {
      first = stream.firstDts;
    }
  }
  if (first == AV_NOPTS_VALUE) return;
  // The sound after the video's B-frame delay, the video after the sound encoder's lead-in.
  std::vector<StreamLead> leads;
  for (std::size_t i = 0; i < streams_.size(); ++i) {
    const StreamState& stream = streams_[i];
    const int64_t lead = stream.firstDts == AV_NOPTS_VALUE ? 0 : stream.firstDts - first;
    leads.push_back(
        {static_cast<double>(lead) / AV_TIME_BASE, av_q2d(context_->streams[i]->time_base)});
  }
  const std::vector<uint32_t> starts = ChooseAviStreamStarts(leads);
  const bool late =
      std::any_of(starts.begin(), starts.end(), [](uint32_t start) { return start > 0; });
  if (late && !WriteAviStreamStarts(path_, starts)) {
    throw EncodeFailure(path_ + ": could not write the streams' starts", kCannotWrite);
  }
}

void OutputFile::HoldBack(int index, PacketPtr packet) {
  StreamState& stream = streams_[index];
  // A negative size would turn into a huge number as size_t, so it counts as 0.
  stream.heldBackBytes += static_cast<std::size_t>(std::max(packet->size, 0));
  // Both bounds must be passed. A thousand packets of 1 KiB are kept, being under 50 MiB together;
  // a stream already over 50 MiB may still fill up to 128 packets, and the next one throws.
  if (stream.heldBackBytes > kHeldBackBytes && stream.heldBack.size() >= kMostHeldBackPackets) {
    throw EncodeFailure(
        "Too many packets buffered for output stream 0:" + std::to_string(index) + ".",
        "an encoder did not start");
  }
  stream.heldBack.push_back(std::move(packet));
}

void OutputFile::WriteHeader() {
  AVDictionary* options = nullptr;
  // avformat_write_header replaces the dictionary it gets with the options it did not use, so it
  // is given a copy and muxerOptions_ stays whole.
  av_dict_copy(&options, muxerOptions_.get(), 0);
  const int written = avformat_write_header(context_.get(), &options);
  av_dict_free(&options);
  if (written < 0) {
    throw EncodeFailure(
        "Could not write header for output file #0 (incorrect codec parameters ?): " +
            ErrorText(written),
        kCannotWrite);
  }
  headerWritten_ = true;
  // Goes stream by stream, not by time; libavformat sorts the packets as it interleaves them. It
  // has to follow the header, because the muxer may change the streams' time bases there and Write
  // converts to them.
  for (std::size_t i = 0; i < streams_.size(); ++i) {
    std::vector<PacketPtr> held;
    held.swap(streams_[i].heldBack);
    for (PacketPtr& packet : held) Write(static_cast<int>(i), std::move(packet));
  }
}

// The ffmpeg program's last touches to a packet's times before the muxer takes it.
void OutputFile::Write(int index, PacketPtr packet) {
  // An AVI's sound lasts as many samples as its packets hold, whatever the encoder says is
  // padding: a packet of padding alone (LAME's last, at low sample rates) only makes it longer.
  if (IsAvi() && IsPaddingAlone(*packet)) return;
  StreamState& state = streams_[index];
  AVStream& stream = *context_->streams[index];
  const int flags = context_->oformat->flags;
  if (state.constantRate && state.frameRate.num > 0) {
    if (packet->duration > 0) {
      av_log(nullptr, AV_LOG_WARNING,
             "Overriding packet duration by frame rate, this should not happen\n");
    }
    packet->duration = av_rescale_q(1, av_inv_q(state.frameRate), state.encoderTimeBase);
  }
  av_packet_rescale_ts(packet.get(), state.encoderTimeBase, stream.time_base);
  if (!(flags & AVFMT_NOTIMESTAMPS)) {
    int64_t& pts = packet->pts;
    int64_t& dts = packet->dts;
    if (dts != AV_NOPTS_VALUE && pts != AV_NOPTS_VALUE && dts > pts) {
      av_log(context_.get(), AV_LOG_WARNING,
             "Invalid DTS: %" PRId64 " PTS: %" PRId64
             " in output stream 0:%d, replacing by guess\n",
             dts, pts, index);
      const int64_t next = state.lastDts + 1;
      pts = dts = pts + dts + next - std::min({pts, dts, next}) - std::max({pts, dts, next});
    }
    if (dts != AV_NOPTS_VALUE && state.lastDts != AV_NOPTS_VALUE) {
      const int64_t lowest = state.lastDts + !(flags & AVFMT_TS_NONSTRICT);
      if (dts < lowest) {
        const int level = lowest - dts > 2 || stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                              ? AV_LOG_WARNING
                              : AV_LOG_DEBUG;
        av_log(context_.get(), level,
               "Non-monotonous DTS in output stream 0:%d; previous: %" PRId64 ", current: %" PRId64
               "; changing to %" PRId64
               ". This may result in incorrect timestamps in the output file.\n",
               index, state.lastDts, dts, lowest);
        if (pts >= dts) pts = std::max(pts, lowest);
        dts = lowest;
      }
    }
  }
  state.lastDts = packet->dts;
  if (state.firstDts == AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE) {
    state.firstDts = av_rescale_q(packet->dts, stream.time_base, AV_TIME_BASE_Q);
  }
  packet->stream_index = index;
  if (const int written = av_interleaved_write_frame(context_.get(), packet.get()); written < 0) {
    FailWriting(written);
  }
}

ProgressReport OutputFile::Progress(const std::atomic<long long>& videoFrames,
                                    bool finished) const {
  ProgressReport report;
  report.frames = videoFrames.load();
  const double elapsed =
      static_cast<double>(av_gettime_relative() - startedMicroseconds_) / AV_TIME_BASE;
  // Stays 0 for the first second, when so short a time would give a wild rate.
  report.fps = elapsed > 1 ? static_cast<double>(report.frames) / elapsed : 0;
  // How far the video has come, as MEncoder counts: its frames through the encoder at its
  // frame rate (the audio's encoder runs ahead of the video's, and encoders in keyframe runs
  // give their packets in bursts). Without video, or once the output is complete: its longest
  // stream.
  const auto video = std::find_if(streams_.begin(), streams_.end(),
                                  [](const StreamState& s) { return s.video && s.frameRate.num; });
  if (!finished && video != streams_.end()) {
    // 500 frames at 25 per second make 20 seconds.
    report.seconds = static_cast<double>(report.frames) / av_q2d(video->frameRate);
  } else {
    int64_t end = 0;
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
      const int64_t streamEnd = av_stream_get_end_pts(context_->streams[i]);
      // A stream with no known end yet does not count.
      if (streamEnd == AV_NOPTS_VALUE) continue;
      end = std::max(end, av_rescale_q(streamEnd, context_->streams[i]->time_base, AV_TIME_BASE_Q));
    }
    report.seconds = static_cast<double>(end) / AV_TIME_BASE;
  }
  int64_t size = avio_size(context_->pb);
  // An output that cannot tell its size, such as a pipe, gives the position written up to instead.
  if (size <= 0) size = avio_tell(context_->pb);
  report.bytes = std::max<int64_t>(size, 0);
  // Seconds of output per second of work: 20 seconds done in 5 give 4.
  report.speed = elapsed > 0 ? report.seconds / elapsed : 0;
  report.finished = finished;
  return report;
}

}  // namespace zandrel::quorvex
