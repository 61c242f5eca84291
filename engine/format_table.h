#pragma once

#include <array>
#include <string_view>

namespace zandrel {

// How many tools a format takes: the encoder alone writes a one-step format; for a two-step
// format the encoder writes an intermediate MP4 file that the transcoder turns into the output.
enum class FormatSteps { kOneStep, kTwoStep };

struct OutputFormat {
  std::string_view caption;  // the text of its item in the format list
  std::string_view suffix;   // takes the place of the source's extension, as written
  FormatSteps steps;
  bool audioOnly = false;  // the output holds the source's audio alone
};

// Indexed by the item index of the format list, 0 to 11.
inline constexpr std::array<OutputFormat, 12> kOutputFormats{{
    {"MP4 (MPEG4)", ".mp4", FormatSteps::kOneStep},
    {"AVI (MPEG1)", ".mpg", FormatSteps::kTwoStep},
    {"DivX (Digital Video Express)", "-divx.avi", FormatSteps::kOneStep},
    {"Xvid", "-xvid.avi", FormatSteps::kOneStep},
    {"H.264/AVC", "-h264.avi", FormatSteps::kOneStep},
    {"WMV (Windows Media Video)", ".wmv", FormatSteps::kOneStep},
    {"WMV (Xbox 360)", "-xbox.wmv", FormatSteps::kOneStep},
    {"FLV (Flash Video)", ".flv", FormatSteps::kOneStep},
    {"MP4 (Sony PSP)", "-psp.mp4", FormatSteps::kTwoStep},
    {"MOV (QuickTime)", ".mov", FormatSteps::kTwoStep},
    {"3GP (Mobile Phone)", ".3gp", FormatSteps::kTwoStep},
    {"MP3 (Only Audio)", ".mp3", FormatSteps::kTwoStep, true},
}};

inline constexpr bool IsValidFormatIndex(int index) {
  return index >= 0 && index < static_cast<int>(kOutputFormats.size());
}

inline constexpr bool IsTwoStepFormat(int index) {
  return IsValidFormatIndex(index) && kOutputFormats[index].steps == FormatSteps::kTwoStep;
}

}  // namespace zandrel
