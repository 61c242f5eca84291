#include "legacy_options.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "file_paths.h"
#include "mpeg1_frame_rate.h"

namespace zandrel::kestrune {
namespace {

// Old FFmpeg read a bitrate without a unit below this as kbit/s.
constexpr int kLowestBitsPerSecond = 1000;
// Digits that always fit an int.
constexpr std::size_t kMaxDigits = 9;

// The options that take no value, of those an FFmpeg command line is likely to hold.
constexpr std::string_view kFlagOptions[] = {
    "-y",  "-n",  "-nostdin", "-stdin",    "-hide_banner", "-nostats", "-stats", "-an",
    "-vn", "-sn", "-dn",      "-shortest", "-copyts",      "-re",      "-xerror"};

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

bool TakesValue(std::string_view option) {
  return std::find(std::begin(kFlagOptions), std::end(kFlagOptions), option) ==
         std::end(kFlagOptions);
}

bool NamesVideoCodec(std::string_view option) {
  return option == "-vcodec" || option == "-c:v" || option == "-codec:v";
}

bool IsBareNumber(std::string_view text) {
  return !text.empty() && text.size() <= kMaxDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ModernBitrate(const std::string& value) {
  if (IsBareNumber(value) && std::stoi(value) < kLowestBitsPerSecond) return value + "k";
  return value;
}

// The muxer that needs a sound track beside its video, and the label of the silence made for it.
constexpr std::string_view kMuxerNeedingSound = "psp";
constexpr const char* kSilenceLabel = "[silence]";
constexpr int kMicroseconds = 1000000;
// The fps filter's name for the rate of the frames it is given.
constexpr const char* kInputsRate = "source_fps";

// "-", the standard input or output, is no file.
std::string FileName(const std::string& path) { return path == "-" ? path : tools::FileUrl(path); }

// What the options given since the last input or output ask of the next file.
struct PendingFile {
  std::string rate;                         // "-r"
  std::size_t filters = std::string::npos;  // where the value of "-vf" is
  bool videoCodec = false;
  bool videoEncoded = false;  // a video codec other than "copy"
  bool syncChosen = false;    // "-vsync" or "-fps_mode"
  bool mpeg1Video = false;
  bool needsSound = false;
  bool mapped = false;
  bool noVideo = false;
  bool noAudio = false;
};

// anullsrc's source of silence as long as the input, to the microsecond.
std::string SilenceFilter(double seconds) {
  const long long microseconds = std::llround(seconds * kMicroseconds);
  std::string fraction = std::to_string(microseconds % kMicroseconds);
  fraction.insert(0, 6 - fraction.size(), '0');
  return "anullsrc=d=" + std::to_string(microseconds / kMicroseconds) + "." + fraction +
         kSilenceLabel;
}

// The first input's facts, read once when first asked for.
class FirstInput {
 public:
  explicit FirstInput(const InputReader& read) : read_(read) {}

  void Named(const std::string& path) {
    if (path_.empty() && path != "-") path_ = path;
  }
  const std::optional<InputFacts>& Facts() {
    if (!asked_ && read_ && !path_.empty()) facts_ = read_(path_);
    asked_ = true;
    return facts_;
  }

 private:
  const InputReader& read_;
  std::string path_;
  bool asked_ = false;
  std::optional<InputFacts> facts_;
};

}  // namespace

ModernLine ModernFfmpegLine(const std::vector<std::string>& arguments, int threads,
                            const InputReader& readInput) {
  FirstInput input(readInput);
  ModernLine line;
  std::vector<std::string>& modern = line.arguments;
  modern.push_back("-nostdin");
  if (threads > 0) modern.insert(modern.end(), {"-filter_threads", std::to_string(threads)});
  // Each file's thread limit goes first among its options, so that its own "-threads" wins.
  bool fileBegins = threads > 0;
  PendingFile pending;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (fileBegins) {
      modern.insert(modern.end(), {"-threads", std::to_string(threads)});
      fileBegins = false;
    }
    if (!IsOption(argument)) {
      if (pending.mpeg1Video && pending.rate.empty() && input.Facts() && input.Facts()->videoRate) {
        if (const auto rate = Mpeg1FrameRate(*input.Facts()->videoRate)) {
          modern.insert(modern.end(), {"-r", *rate});
          pending.rate = *rate;
        }
      }
      const bool addSilence = pending.needsSound && !pending.noAudio && !pending.mapped &&
                              input.Facts() && !input.Facts()->hasAudio &&
                              input.Facts()->seconds > 0;
      if (addSilence) {
        modern.insert(modern.end(), {"-filter_complex", SilenceFilter(input.Facts()->seconds)});
      }
      const bool encodesVideo = pending.videoEncoded && !pending.noVideo;
      if (!pending.rate.empty() || encodesVideo) {
        const std::string nearest = "fps=" + (pending.rate.empty() ? kInputsRate : pending.rate);
        if (pending.filters == std::string::npos) {
          modern.insert(modern.end(), {"-vf", nearest});
        } else {
          modern[pending.filters] = nearest + "," + modern[pending.filters];
        }
        if (!pending.noVideo && !pending.syncChosen) {
          modern.insert(modern.end(), {"-fps_mode:v", "vfr"});
        }
      }
      if (addSilence) {
        modern.insert(modern.end(), {"-map", "0:v:0", "-map", kSilenceLabel});
      } else if (pending.videoCodec && !pending.mapped && !pending.noVideo) {
        modern.insert(modern.end(), {"-map", "0:v:0"});
        if (!pending.noAudio) modern.insert(modern.end(), {"-map", "0:a:0?"});
      }
      modern.push_back(FileName(argument));
      if (argument != "-") line.outputs.push_back(argument);
      pending = {};
      fileBegins = threads > 0;
      continue;
    }
    if (!TakesValue(argument) || i + 1 == arguments.size()) {
      if (argument == "-y") line.overwrite = true;
      if (argument == "-vn") pending.noVideo = true;
      if (argument == "-an") pending.noAudio = true;
      modern.push_back(argument);
      continue;
    }
    const std::string& value = arguments[++i];
    if (argument == "-i") {
      input.Named(value);
      modern.insert(modern.end(), {"-protocol_whitelist", kInputProtocols, "-format_whitelist",
                                   kInputFormats, argument, FileName(value)});
      pending = {};
      fileBegins = threads > 0;
    } else if (argument == "-acodec" && value == "libfaac") {
      modern.insert(modern.end(), {"-acodec", "aac"});
    } else if (argument == "-b" || argument == "-ab") {
      modern.insert(modern.end(), {argument == "-b" ? "-b:v" : "-b:a", ModernBitrate(value)});
    } else {
      if (argument == "-r") pending.rate = value;
      if (argument == "-vf") pending.filters = modern.size() + 1;
      modern.insert(modern.end(), {argument, value});
    }
    if (argument == "-vsync" || argument.starts_with("-fps_mode")) pending.syncChosen = true;
    if (NamesVideoCodec(argument)) {
      pending.videoCodec = true;
      pending.videoEncoded = value != "copy";
      pending.mpeg1Video = value == "mpeg1video";
    }
    if (argument == "-f") pending.needsSound = value == kMuxerNeedingSound;
    if (argument == "-map") pending.mapped = true;
  }
  return line;
}

}  // namespace zandrel::kestrune
