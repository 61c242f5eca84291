#include "legacy_options.h"

#include <algorithm>
#include <string_view>

namespace zandrel::kestrune {
namespace {

// Old FFmpeg read a bitrate without a unit below this as kbit/s.
constexpr int kLowestBitsPerSecond = 1000;
// Digits that always fit an int.
constexpr std::size_t kMaxDigits = 9;

bool IsBareNumber(std::string_view text) {
  return !text.empty() && text.size() <= kMaxDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ModernBitrate(const std::string& value) {
  if (IsBareNumber(value) && std::stoi(value) < kLowestBitsPerSecond) return value + "k";
  return value;
}

}  // namespace

std::vector<std::string> ModernFfmpegArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> modern{"-nostdin"};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (option == "-acodec" && hasValue && arguments[i + 1] == "libfaac") {
      modern.insert(modern.end(), {"-acodec", "aac"});
    } else if ((option == "-b" || option == "-ab") && hasValue) {
      modern.push_back(option == "-b" ? "-b:v" : "-b:a");
      modern.push_back(ModernBitrate(arguments[i + 1]));
    } else {
      modern.push_back(option);
      continue;
    }
    ++i;
  }
  return modern;
}

}  // namespace zandrel::kestrune
