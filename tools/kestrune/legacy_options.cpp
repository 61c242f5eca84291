#include "legacy_options.h"

#include <algorithm>
#include <string_view>

#include "file_paths.h"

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

// "-", the standard input or output, is no file.
std::string FileName(const std::string& path) { return path == "-" ? path : tools::FileUrl(path); }

// What the options given since the last input or output ask of the next file.
struct PendingFile {
  std::string rate;                       // "-r"
  std::size_t filters = std::string::npos;  // where the value of "-vf" is
  bool videoCodec = false;
  bool mapped = false;
  bool noVideo = false;
  bool noAudio = false;
};

}  // namespace

ModernLine ModernFfmpegLine(const std::vector<std::string>& arguments, int threads) {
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
      if (!pending.rate.empty()) {
        const std::string nearest = "fps=" + pending.rate;
        if (pending.filters == std::string::npos) {
          modern.insert(modern.end(), {"-vf", nearest});
        } else {
          modern[pending.filters] = nearest + "," + modern[pending.filters];
        }
      }
      if (pending.videoCodec && !pending.mapped && !pending.noVideo) {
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
    if (NamesVideoCodec(argument)) pending.videoCodec = true;
    if (argument == "-map") pending.mapped = true;
  }
  return line;
}

}  // namespace zandrel::kestrune
