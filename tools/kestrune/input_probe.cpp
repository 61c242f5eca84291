#include "input_probe.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "child_streams.h"
#include "file_paths.h"
#include "format_library.h"
#include "legacy_options.h"
#include "whole_line_relay.h"

namespace zandrel::kestrune {
namespace {

// ffmpeg's status for a line it could not carry out, as for one without an output.
constexpr int kProbeStatus = 1;
// libav's own bound on one message.
constexpr int kLongestMessage = 1024;

// libav writes a line in several messages. They pass through the relay that passes ffmpeg's text
// on, so that whoever reads this tool's output in pieces never gets part of a line.
class WholeLineLog {
 public:
  static void Start(const FormatLibrary& av) {
    Instance().av_ = &av;
    av.av_log_set_callback(Take);
  }
  static void Take(void* context, int level, const char* format, va_list arguments) {
    WholeLineLog& log = Instance();
    if (level > log.av_->av_log_get_level()) return;
    char message[kLongestMessage];
    std::lock_guard lock(log.mutex_);
    log.av_->av_log_format_line2(context, level, format, arguments, message, sizeof message,
                                 &log.printPrefix_);
    log.relay_.Add(tools::kChildError, message);
  }
  // Writes what is left of the last line.
  static void Finish() {
    WholeLineLog& log = Instance();
    std::lock_guard lock(log.mutex_);
    log.relay_.End(tools::kChildError);
  }

 private:
  static WholeLineLog& Instance() {
    static WholeLineLog log;
    return log;
  }

  const FormatLibrary* av_ = nullptr;
  std::mutex mutex_;
  tools::WholeLineRelay relay_{tools::WriteToOwnStream};
  int printPrefix_ = 1;
};

// ffmpeg gives an audio stream that does not say where its channels go the usual layout for their
// number, and says so.
void GuessChannelLayouts(const FormatLibrary& av, const AVFormatContext& input) {
  for (unsigned index = 0; index < input.nb_streams; ++index) {
    AVCodecParameters& stream = *input.streams[index]->codecpar;
    if (stream.codec_type != AVMEDIA_TYPE_AUDIO ||
        stream.ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
      continue;
    }
    av.av_channel_layout_default(&stream.ch_layout, stream.ch_layout.nb_channels);
    if (stream.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) continue;
    char layout[kLongestMessage];
    av.av_channel_layout_describe(&stream.ch_layout, layout, sizeof layout);
    av.av_log(nullptr, AV_LOG_WARNING, "Guessed Channel Layout for Input Stream #0.%u : %s\n",
              index, layout);
  }
}

// How far a stream reaches: the end of its latest packet, in its own time base.
struct StreamReach {
  int64_t end = AV_NOPTS_VALUE;
  long long packets = 0;
};

struct PacketFree {
  const FormatLibrary* av;
  void operator()(AVPacket* packet) const { av->av_packet_free(&packet); }
};

// Reads every packet of the input, without decoding it, for where each stream ends. A read that
// fails (a file cut short) ends the reading: what was read so far is what a player gets.
std::vector<StreamReach> ReadStreamReaches(const FormatLibrary& av, AVFormatContext& input) {
  std::vector<StreamReach> reaches(input.nb_streams);
  const std::unique_ptr<AVPacket, PacketFree> packet(av.av_packet_alloc(), PacketFree{&av});
  if (!packet) return reaches;
  while (av.av_read_frame(&input, packet.get()) >= 0) {
    // A stream may appear only once its first packet has been read.
    const auto index = static_cast<std::size_t>(packet->stream_index);
    if (index >= reaches.size()) reaches.resize(index + 1);
    StreamReach& reach = reaches[index];
    ++reach.packets;
    const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (time != AV_NOPTS_VALUE) {
      const int64_t end = time + std::max<int64_t>(packet->duration, 0);
      reach.end = reach.end == AV_NOPTS_VALUE ? end : std::max(reach.end, end);
    }
    av.av_packet_unref(packet.get());
  }
  return reaches;
}

// ffmpeg's report gives the file's length alone; a file whose sound stops early or whose video
// is cut short shows only here. One line per video and audio stream, after the report: how long
// after the file's start its last packet ends, and how many packets it has, as in
// "Length of stream #0:1 (audio): 9.984 s, 431 packets" ("N/A" when its packets carry no time).
void ReportStreamLengths(const FormatLibrary& av, AVFormatContext& input) {
  const std::vector<StreamReach> reaches = ReadStreamReaches(av, input);
  const double start =
      input.start_time == AV_NOPTS_VALUE ? 0 : static_cast<double>(input.start_time) / AV_TIME_BASE;
  for (unsigned index = 0; index < input.nb_streams && index < reaches.size(); ++index) {
    const AVStream& stream = *input.streams[index];
    const AVMediaType type = stream.codecpar->codec_type;
    if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
        (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) {
      continue;
    }
    const char* kind = type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
    const StreamReach& reach = reaches[index];
    if (reach.packets > 0 && reach.end == AV_NOPTS_VALUE) {
      av.av_log(nullptr, AV_LOG_INFO, "Length of stream #0:%u (%s): N/A, %lld packets\n", index,
                kind, reach.packets);
      continue;
    }
    const double seconds =
        reach.packets == 0
            ? 0
            : std::max(0.0, static_cast<double>(reach.end) * av_q2d(stream.time_base) - start);
    av.av_log(nullptr, AV_LOG_INFO, "Length of stream #0:%u (%s): %.3f s, %lld packets\n", index,
              kind, seconds, reach.packets);
  }
}

struct InputClose {
  const FormatLibrary* av;
  void operator()(AVFormatContext* input) const { av->avformat_close_input(&input); }
};

// Opens the input and finds its streams as ffmpeg does; false, with ffmpeg's message, when it
// cannot be read at all.
bool ReadInput(const FormatLibrary& av, const std::string& url) {
  AVDictionary* options = nullptr;
  av.av_dict_set(&options, "protocol_whitelist", kInputProtocols, 0);
  av.av_dict_set(&options, "format_whitelist", kInputFormats, 0);
  AVFormatContext* opened = nullptr;
  const int error = av.avformat_open_input(&opened, url.c_str(), nullptr, &options);
  av.av_dict_free(&options);
  if (error < 0) {
    char reason[AV_ERROR_MAX_STRING_SIZE];
    av.av_strerror(error, reason, sizeof reason);
    av.av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", url.c_str(), reason);
    return false;
  }
  const std::unique_ptr<AVFormatContext, InputClose> input(opened, InputClose{&av});
  if (av.avformat_find_stream_info(input.get(), nullptr) < 0) {
    av.av_log(nullptr, AV_LOG_FATAL, "%s: could not find codec parameters\n", url.c_str());
    if (input->nb_streams == 0) return false;
  }
  GuessChannelLayouts(av, *input);
  av.av_dump_format(input.get(), 0, url.c_str(), 0);
  ReportStreamLengths(av, *input);
  return true;
}

}  // namespace

bool IsProbeLine(const std::vector<std::string>& arguments) {
  return arguments.size() == 2 && arguments[0] == "-i" && arguments[1] != "-";
}

int ProbeInput(const std::string& path) {
  const FormatLibrary* av = LoadFormatLibrary();
  if (av == nullptr) return kProbeStatus;
  WholeLineLog::Start(*av);
  if (ReadInput(*av, tools::FileUrl(path))) {
    av->av_log(nullptr, AV_LOG_FATAL, "At least one output file must be specified\n");
  }
  WholeLineLog::Finish();
  return kProbeStatus;
}

}  // namespace zandrel::kestrune
