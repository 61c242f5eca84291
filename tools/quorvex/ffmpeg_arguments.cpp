#include "ffmpeg_arguments.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "codec_options.h"
#include "file_paths.h"
#include "option_error.h"

namespace zandrel::quorvex {
namespace {

using Arguments = std::vector<std::string>;

// MEncoder's longest run of frames between keyframes (ten seconds at 25 fps) where ffmpeg's is 12.
constexpr const char* kMencoderKeyInterval = "250";
// libavcodec's own video encoders and Xvid split a frame of this size into slices for threads
// at a loss: on two cores a 640x360 MPEG-4 encode takes a quarter longer with two threads.
constexpr const char* kSingleThread = "1";
// MEncoder's algorithmic quality of LAME (0 best and slowest, 9 fastest), faster than LAME's own.
constexpr const char* kMencoderLameAlgorithmQuality = "5";

void Add(Arguments& arguments, std::initializer_list<std::string> more) {
  arguments.insert(arguments.end(), more);
}

// "+a+b" from the flags that are set; empty when none is.
std::string FlagSet(std::initializer_list<std::pair<bool, const char*>> flags) {
  std::string set;
  for (const auto& [on, name] : flags) {
    if (on) set += std::string("+") + name;
  }
  return set;
}

void AddLavcVideo(Arguments& arguments, const LavcVideoOptions& video) {
  static constexpr const char* kMacroblockDecisions[] = {"simple", "bits", "rd"};
  Add(arguments, {"-c:v", video.codec, "-b:v", video.bitrate, "-g", kMencoderKeyInterval,
                  "-threads:v", kSingleThread});
  const std::string flags =
      FlagSet({{video.globalHeader, "global_header"}, {video.fourMotionVectors, "mv4"}});
  if (!flags.empty()) Add(arguments, {"-flags:v", flags});
  if (video.macroblockDecision) {
    Add(arguments, {"-mbd:v", kMacroblockDecisions[*video.macroblockDecision]});
  }
  if (video.trellis) Add(arguments, {"-trellis:v", "1"});
  const std::string mpvFlags =
      FlagSet({{video.zeroMotionVector, "mv0"}, {video.codedBlockRateDistortion, "cbp_rd"}});
  if (!mpvFlags.empty()) Add(arguments, {"-mpv_flags:v", mpvFlags});
  if (video.lastPredictors) {
    Add(arguments, {"-last_pred:v", std::to_string(*video.lastPredictors)});
  }
}

void AddVideo(Arguments& arguments, const MencoderLine& line) {
  if (!line.videoEncoder) {
    throw OptionError("No video encoder (-ovc) selected. Select one (see -ovc help).");
  }
  const std::string& encoder = *line.videoEncoder;
  std::string defaultFourcc;
  if (encoder == "lavc") {
    AddLavcVideo(arguments, ParseLavcOptions(line.lavcOptions).video);
  } else if (encoder == "xvid") {
    Add(arguments,
        {"-c:v", ZANDREL_XVID_ENCODER, "-b:v", ParseXvidOptions(line.xvidOptions).bitrate, "-g",
         kMencoderKeyInterval, "-threads:v", kSingleThread});
    defaultFourcc = "XVID";  // what MEncoder's Xvid encoder writes into an AVI
  } else if (encoder == "x264") {
    const X264Options x264 = ParseX264Options(line.x264Options);
    Add(arguments, {"-c:v", "libx264"});
    if (x264.kbps) Add(arguments, {"-b:v", std::to_string(*x264.kbps) + "k"});
    if (!x264.params.empty()) Add(arguments, {"-x264-params", x264.params});
  } else {
    throw OptionError("Unknown video encoder: " + encoder);
  }

  const std::string fourcc = line.fourcc.value_or(defaultFourcc);
  if (!fourcc.empty()) Add(arguments, {"-vtag", fourcc});
  if (line.outputFps) Add(arguments, {"-r", *line.outputFps});
  if (line.videoFilters) {
    // One scale filter, whose "W:H" reads the same in both programs.
    const std::string& filters = *line.videoFilters;
    if (filters.rfind("scale=", 0) != 0 || filters.find(',') != std::string::npos) {
      throw OptionError("Couldn't find video filter '" + filters + "'.");
    }
    Add(arguments, {"-vf", filters});
  }
  // No frame dropped or doubled: every frame keeps its own time.
  if (line.noSkip) Add(arguments, {"-fps_mode", "passthrough"});
}

void AddLame(Arguments& arguments, const LameOptions& lame) {
  Add(arguments, {"-c:a", "libmp3lame", "-compression_level:a", kMencoderLameAlgorithmQuality});
  const std::string bitrate = std::to_string(lame.kbps) + "k";
  switch (lame.mode) {
    case LameMode::kVariable:
      Add(arguments, {"-q:a", "0"});  // MEncoder's variable bitrate at its best quality
      break;
    case LameMode::kAverage:
      Add(arguments, {"-b:a", bitrate, "-abr", "1"});
      break;
    case LameMode::kConstant:
      Add(arguments, {"-b:a", bitrate});
      break;
  }
  if (!lame.channelMode) return;
  switch (*lame.channelMode) {
    case 1:
      Add(arguments, {"-joint_stereo", "1"});
      break;
    case 3:
      Add(arguments, {"-ac", "1"});
      break;
    default:  // stereo, and dual channel, which is written as stereo
      Add(arguments, {"-joint_stereo", "0"});
      break;
  }
}

void AddAudio(Arguments& arguments, const MencoderLine& line) {
  if (!line.audioEncoder) {
    throw OptionError("No audio encoder (-oac) selected. Select one (see -oac help).");
  }
  const std::string& encoder = *line.audioEncoder;
  if (encoder == "lavc") {
    const LavcOptions lavc = ParseLavcOptions(line.lavcOptions);
    // The FAAC library is gone; FFmpeg's own AAC encoder takes its place.
    const std::string codec = lavc.audioCodec == "libfaac" ? "aac" : lavc.audioCodec;
    Add(arguments, {"-c:a", codec, "-b:a", std::to_string(lavc.audioKbps) + "k"});
    if (lavc.audioGlobalHeader) Add(arguments, {"-flags:a", "+global_header"});
  } else if (encoder == "mp3lame") {
    AddLame(arguments, ParseLameOptions(line.lameOptions));
  } else {
    throw OptionError("Unknown audio encoder: " + encoder);
  }
  if (line.sampleRate) Add(arguments, {"-ar", *line.sampleRate});
}

std::string LowerCaseExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The container's name for ffmpeg; empty when ffmpeg guesses it from the output's extension.
std::string ContainerFormat(const MencoderLine& line) {
  const std::string muxer = line.outputFormat.value_or("avi");
  if (muxer == "avi") return "avi";
  if (muxer != "lavf") throw OptionError("Unknown output format: " + muxer);
  std::string format;
  for (const Suboption& item : line.lavfOptions) {
    if (item.name != "format" || !item.value) {
      throw OptionError("Option lavfopts: Unknown suboption " + item.name);
    }
    format = *item.value;
  }
  return format;
}

void AddContainer(Arguments& arguments, const MencoderLine& line) {
  const std::string format = ContainerFormat(line);
  if (!format.empty()) Add(arguments, {"-f", format});
  const bool flv = format == "flv" || (format.empty() && LowerCaseExtension(line.output) == "flv");
  if (line.forceIndex && flv) Add(arguments, {"-flvflags", "add_keyframe_index"});
}

}  // namespace

std::vector<std::string> FfmpegArguments(const MencoderLine& line) {
  Arguments arguments{
      "-nostdin",      "-hide_banner", "-nostats", "-progress", "pipe:1",
      "-stats_period", "0.1",          "-y",       "-i",        tools::FileUrl(line.source)};
  AddVideo(arguments, line);
  AddAudio(arguments, line);
  AddContainer(arguments, line);
  arguments.push_back(tools::FileUrl(line.output));
  return arguments;
}

}  // namespace zandrel::quorvex
