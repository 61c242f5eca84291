#pragma once

#include <optional>
#include <string_view>

namespace zandrel {

// How far one kind of stream reaches into a file: the end of its last packet after the file's
// start, and how many packets it has.
struct StreamLength {
  double seconds = 0;
  long long packets = 0;
};

// What the probe ("kestrune.dll -i FILE", ffmpeg's report on its input) tells of a file.
struct MediaReport {
  bool opened = false;            // the file was read as media: "Input #0, ..."
  std::optional<double> seconds;  // "Duration: 00:01:02.50", nothing for N/A or none
  bool video = false;             // a video stream that is no attached picture
  bool audio = false;
  // The longest video and audio streams, from the probe's own lines after ffmpeg's report
  // ("Length of stream #0:1 (audio): 9.984 s, 431 packets"); nothing when it gave no time.
  std::optional<StreamLength> videoLength;
  std::optional<StreamLength> audioLength;
};

MediaReport ReadMediaReport(std::string_view probeText);

// "00:01:02.50" (hours, minutes, seconds with a fraction), as ffmpeg writes times; nothing for
// any other text.
std::optional<double> ReadClockSeconds(std::string_view text);

}  // namespace zandrel
