/*
 * Opens an input with FFmpeg's format library, lets it examine the streams and condenses them to a
 * frame rate, the presence of sound and a length. A failure to load, open or examine gives an
 * empty result, while an unknown rate or length only leaves its field at the default.
 */
#include "input_facts_reader.h"

#include <cstdarg>
#include <memory>

#include "file_paths.h"
#include "format_library.h"
#include "legacy_options.h"

namespace zandrel::kestrune {
namespace {

// ffmpeg reads the input again and reports what matters; this reading says nothing.
void Quiet(void*, int, const char*, va_list) {}

struct InputClose {
  const FormatLibrary* av;
  void operator()(AVFormatContext* input) const { av->avformat_close_input(&input); }
};

}  // namespace

std::optional<InputFacts> ReadInputFacts(const std::string& path) {
  const FormatLibrary* av = LoadFormatLibrary();
  if (av == nullptr) return std::nullopt;
  // The callback holds for the whole process and stays set after the return.
  av->av_log_set_callback(Quiet);
  AVDictionary* options = nullptr;
  av->av_dict_set(&options, "protocol_whitelist", kInputProtocols, 0);
  av->av_dict_set(&options, "format_whitelist", kInputFormats, 0);
  AVFormatContext* opened = nullptr;
  const std::string url = tools::FileUrl(path);
  const int error = av->avformat_open_input(&opened, url.c_str(), nullptr, &options);
  // Opening leaves the options it did not use in the dictionary, so it is freed on success and
  // failure alike.
  av->av_dict_free(&options);
  if (error < 0) return std::nullopt;
  // A failed open has already freed the context, so ownership starts here; each later return
  // closes the input.
  const std::unique_ptr<AVFormatContext, InputClose> input(opened, InputClose{av});
  if (av->avformat_find_stream_info(opened, nullptr) < 0) return std::nullopt;

  InputFacts facts;
  for (unsigned index = 0; index < opened->nb_streams; ++index) {
    AVStream* stream = opened->streams[index];
    const AVMediaType type = stream->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_AUDIO) facts.hasAudio = true;
    if (type != AVMEDIA_TYPE_VIDEO || facts.videoRate) continue;
    const AVRational rate = av->av_guess_frame_rate(opened, stream, nullptr);
    // Without a valid rate videoRate stays empty, and the next video stream is tried.
    if (rate.num > 0 && rate.den > 0) facts.videoRate = FrameRate{rate.num, rate.den};
  }
  // Counted in microseconds: 2500000 gives 2.5 s. An unknown duration is negative and leaves 0.
  if (opened->duration > 0) facts.seconds = static_cast<double>(opened->duration) / AV_TIME_BASE;
  return facts;
}

}  // namespace zandrel::kestrune
