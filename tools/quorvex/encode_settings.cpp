#include "encode_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "codec_options.h"
#include "option_error.h"
#include "work_folder.h"

namespace zandrel::quorvex {
namespace {

// MEncoder's longest run of frames between keyframes (ten seconds at 25 fps) where libavcodec's
// is 12.
constexpr const char* kMencoderKeyInterval = "250";
// MPEG-4's slice threads lose to the encode's own stages, which keep two cores busy already: a
// 640x360 DivX line takes a sixth longer with them. (Encoders without threads of their own
// are spread over the cores in keyframe runs instead.)
constexpr const char* kSingleThread = "1";
// MEncoder's algorithmic quality of LAME (0 best and slowest, 9 fastest), faster than LAME's own.
constexpr const char* kMencoderLameAlgorithmQuality = "5";
// The highest sample rate that any of the encoders takes.
constexpr int kHighestSampleRate = 384000;
// MEncoder's two-pass statistics file.
constexpr const char* kPassLogName = "divx2pass.log";
// The first pass's fixed quantiser, 2, as libavcodec's quality (FF_QP2LAMBDA a step).
constexpr const char* kFirstPassQuality = "236";
// Whether Xvid's MPEG-4 comes from the Xvid library itself (else from FFmpeg's own encoder).
constexpr bool kXvidLibrary = std::string_view(ZANDREL_XVID_ENCODER) == "libxvid";
// MEncoder's Xvid: up to two B-frames in a row, each at 150% of its neighbours' quantiser plus 1.
constexpr int kXvidBFrames = 2;
constexpr const char* kXvidBQuantiserRatio = "1.5";
constexpr const char* kXvidBQuantiserOffset = "1";

void Add(LibavOptions& options, std::initializer_list<LibavOption> more) {
  options.insert(options.end(), more);
}

// "+a+b" from the flags that are set; empty when none is.
std::string FlagSet(std::initializer_list<std::pair<bool, const char*>> flags) {
  std::string set;
  for (const auto& [on, name] : flags) {
    if (on) set += std::string("+") + name;
  }
  return set;
}

VideoSettings LavcVideo(const LavcVideoOptions& lavc) {
  static constexpr const char* kMacroblockDecisions[] = {"simple", "bits", "rd"};
  VideoSettings video;
  video.encoder = lavc.codec;
  Add(video.options,
      {{"b", lavc.bitrate}, {"g", kMencoderKeyInterval}, {"threads", kSingleThread}});
  const std::string flags =
      FlagSet({{lavc.globalHeader, "global_header"}, {lavc.fourMotionVectors, "mv4"}});
  if (!flags.empty()) Add(video.options, {{"flags", flags}});
  if (lavc.macroblockDecision) {
    Add(video.options, {{"mbd", kMacroblockDecisions[*lavc.macroblockDecision]}});
  }
  if (lavc.trellis) Add(video.options, {{"trellis", "1"}});
  const std::string mpvFlags =
      FlagSet({{lavc.zeroMotionVector, "mv0"}, {lavc.codedBlockRateDistortion, "cbp_rd"}});
  if (!mpvFlags.empty()) Add(video.options, {{"mpv_flags", mpvFlags}});
  if (lavc.lastPredictors) {
    Add(video.options, {{"last_pred", std::to_string(*lavc.lastPredictors)}});
  }
  return video;
}

// Xvid's passes as MEncoder makes them: the first at a fixed quantiser of 2, the second at the
// bitrate, both with the statistics file in the job's folder that the program running the encoder
// names, or else, as MEncoder keeps it, in the current folder. With the library, B-frames as
// MEncoder's Xvid puts them, and the first pass's quantiser of 2 from the library's own first
// pass, which gives the B-frames theirs by the ratio and offset. (FFmpeg's wrapper of the library
// is never drained, so copies of the last picture push out the frames that the library keeps
// back for B-frames.) FFmpeg's own encoder, which stands in where the library is missing, makes
// no B-frames and takes quantiser 2 for every frame of a first pass.
std::string PassLogPath() {
  const char* folder = std::getenv(kWorkFolderVariable);
  return folder != nullptr ? std::string(folder) + kPassLogName : std::string(kPassLogName);
}

VideoSettings Xvid(const XvidOptions& xvid) {
  VideoSettings video;
  video.encoder = ZANDREL_XVID_ENCODER;
  Add(video.options, {{"b", xvid.bitrate}, {"g", kMencoderKeyInterval}, {"threads", kSingleThread}});
  if (kXvidLibrary) {
    Add(video.options, {{"bf", std::to_string(kXvidBFrames)},
                        {"b_qfactor", kXvidBQuantiserRatio},
                        {"b_qoffset", kXvidBQuantiserOffset}});
    video.drainCopies = kXvidBFrames;
  }
  if (xvid.pass == 1 && kXvidLibrary) {
    Add(video.options, {{"flags", "+pass1"}});
  } else if (xvid.pass == 1) {
    Add(video.options, {{"flags", "+qscale+pass1"}, {"global_quality", kFirstPassQuality}});
  } else if (xvid.pass == 2) {
    Add(video.options, {{"flags", "+pass2"}});
  }
  video.pass = xvid.pass;
  if (xvid.pass) video.passLog = PassLogPath();
  return video;
}

VideoSettings Video(const MencoderLine& line) {
  if (!line.videoEncoder) {
    throw OptionError("No video encoder (-ovc) selected. Select one (see -ovc help).");
  }
  const std::string& encoder = *line.videoEncoder;
  VideoSettings video;
  std::string defaultFourcc;
  if (encoder == "lavc") {
    video = LavcVideo(ParseLavcOptions(line.lavcOptions).video);
  } else if (encoder == "xvid") {
    video = Xvid(ParseXvidOptions(line.xvidOptions));
    defaultFourcc = "XVID";  // what MEncoder's Xvid encoder writes into an AVI
  } else if (encoder == "x264") {
    const X264Options x264 = ParseX264Options(line.x264Options);
    video.encoder = "libx264";
    if (x264.kbps) Add(video.options, {{"b", std::to_string(*x264.kbps) + "k"}});
    if (!x264.params.empty()) Add(video.options, {{"x264-params", x264.params}});
  } else {
    throw OptionError("Unknown video encoder: " + encoder);
  }

  const std::string fourcc = line.fourcc.value_or(defaultFourcc);
  if (!fourcc.empty()) video.codecTag = fourcc;
  video.frameRate = line.outputFps;
  if (line.videoFilters) {
    // One scale filter, whose "W:H" reads the same in both programs.
    const std::string& filters = *line.videoFilters;
    if (filters.rfind("scale=", 0) != 0 || filters.find(',') != std::string::npos) {
      throw OptionError("Couldn't find video filter '" + filters + "'.");
    }
    video.filters = filters;
  }
  if (line.outputFps) {
    // Each output frame is the source frame nearest its time, as MEncoder picks them: the
    // encoder's own rate conversion lets pictures fall up to one and a half frames behind
    // their sound before it drops one.
    video.filters = "fps=" + *line.outputFps + (video.filters ? "," + *video.filters : "");
  }
  video.keepTimestamps = line.noSkip;
  return video;
}

AudioSettings Lame(const LameOptions& lame) {
  AudioSettings audio;
  audio.encoder = "libmp3lame";
  Add(audio.options, {{"compression_level", kMencoderLameAlgorithmQuality}});
  const std::string bitrate = std::to_string(lame.kbps) + "k";
  switch (lame.mode) {
    case LameMode::kVariable:
      audio.quality = 0;  // MEncoder's variable bitrate at its best quality
      break;
    case LameMode::kAverage:
      Add(audio.options, {{"b", bitrate}, {"abr", "1"}});
      break;
    case LameMode::kConstant:
      Add(audio.options, {{"b", bitrate}});
      break;
  }
  if (!lame.channelMode) return audio;
  switch (*lame.channelMode) {
    case 1:
      Add(audio.options, {{"joint_stereo", "1"}});
      break;
    case 3:
      audio.channels = 1;
      break;
    default:  // stereo, and dual channel, which is written as stereo
      Add(audio.options, {{"joint_stereo", "0"}});
      break;
  }
  return audio;
}

int SampleRate(const std::string& text) {
  int rate = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
  if (error != std::errc() || end != text.data() + text.size() || rate < 1 ||
      rate > kHighestSampleRate) {
    throw OptionError("Option -srate: " + text + " is not a sample rate");
  }
  return rate;
}

AudioSettings Audio(const MencoderLine& line) {
  if (!line.audioEncoder) {
    throw OptionError("No audio encoder (-oac) selected. Select one (see -oac help).");
  }
  const std::string& encoder = *line.audioEncoder;
  AudioSettings audio;
  if (encoder == "lavc") {
    const LavcOptions lavc = ParseLavcOptions(line.lavcOptions);
    // The FAAC library is gone; FFmpeg's own AAC encoder takes its place.
    audio.encoder = lavc.audioCodec == "libfaac" ? "aac" : lavc.audioCodec;
    Add(audio.options, {{"b", std::to_string(lavc.audioKbps) + "k"}});
    if (lavc.audioGlobalHeader) Add(audio.options, {{"flags", "+global_header"}});
  } else if (encoder == "mp3lame") {
    audio = Lame(ParseLameOptions(line.lameOptions));
  } else {
    throw OptionError("Unknown audio encoder: " + encoder);
  }
  if (line.sampleRate) audio.sampleRate = SampleRate(*line.sampleRate);
  return audio;
}

std::string LowerCaseExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

ContainerSettings Container(const MencoderLine& line) {
  ContainerSettings container;
  const std::string muxer = line.outputFormat.value_or("avi");
  if (muxer == "avi") {
    container.format = "avi";
  } else if (muxer == "lavf") {
    for (const Suboption& item : line.lavfOptions) {
      if (item.name != "format" || !item.value) {
        throw OptionError("Option lavfopts: Unknown suboption " + item.name);
      }
      container.format = *item.value;
    }
  } else {
    throw OptionError("Unknown output format: " + muxer);
  }
  const bool flv = container.format == "flv" ||
                   (container.format.empty() && LowerCaseExtension(line.output) == "flv");
  if (line.forceIndex && flv) Add(container.options, {{"flvflags", "add_keyframe_index"}});
  if (container.format == "avi") {
    // An AVI keeps no times, only each stream's frames in turn and where each stream starts.
    // Shifting every packet by the sound encoder's lead (LAME's 25 ms) would move the video by
    // part of a frame, which the muxer fills with an empty frame after the first; the streams'
    // starts in the header say it instead (OutputFile).
    Add(container.options, {{"avoid_negative_ts", "disabled"}});
  }
  return container;
}

}  // namespace

EncodeSettings EncodeSettingsFor(const MencoderLine& line) {
  EncodeSettings settings;
  settings.source = line.source;
  settings.output = line.output;
  settings.video = Video(line);
  settings.audio = Audio(line);
  settings.container = Container(line);
  return settings;
}

}  // namespace zandrel::quorvex
