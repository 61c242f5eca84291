#pragma once

#include <optional>
#include <string_view>

namespace zandrel {

// What the probe ("kestrune.dll -i FILE", ffmpeg's report on its input) tells of a file.
struct MediaReport {
  bool opened = false;             // the file was read as media: "Input #0, ..."
  std::optional<double> seconds;   // "Duration: 00:01:02.50", nothing for N/A or none
  bool video = false;              // a video stream that is no attached picture
  bool audio = false;
};

MediaReport ReadMediaReport(std::string_view probeText);

// "00:01:02.50" (hours, minutes, seconds with a fraction), as ffmpeg writes times; nothing for
// any other text.
std::optional<double> ReadClockSeconds(std::string_view text);

}  // namespace zandrel
