#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mencoder_line.h"

namespace zandrel::quorvex {

// One option of a libavcodec encoder or a libavformat muxer, by its own (AVOption) name, with
// its value as text: {"b", "800k"}, {"flags", "+global_header"}.
struct LibavOption {
  std::string name;
  std::string value;

  bool operator==(const LibavOption&) const = default;
};

using LibavOptions = std::vector<LibavOption>;

struct VideoSettings {
  std::string encoder;                   // libavcodec's name: "mpeg4", "libxvid", "libx264"
  LibavOptions options;                  // in the order they are set
  std::optional<std::string> codecTag;   // the fourcc written into the container
  std::optional<std::string> frameRate;  // the output's frames per second, "24000/1001"
  std::optional<std::string> filters;    // a filter graph in libavfilter's syntax, "scale=W:H"
  bool keepTimestamps = false;           // no frame dropped or doubled for a constant rate
  // Copies of the last picture, given at the end and not counted, that push out the frames an
  // encoder keeps back when it cannot be drained.
  int drainCopies = 0;
  // A two-pass encode: its pass (0: a single pass) and the file of its statistics, which the
  // first pass writes and the second reads.
  int pass = 0;
  std::string passLog;
};

struct AudioSettings {
  std::string encoder;            // libavcodec's name: "libmp3lame", "aac", "wmav2"
  LibavOptions options;           // in the order they are set
  std::optional<int> quality;     // a fixed quality (0 best), for a variable bitrate
  std::optional<int> channels;    // the output's channels; the source's when not set
  std::optional<int> sampleRate;  // the output's rate; the encoder's choice when not set
};

struct ContainerSettings {
  std::string format;    // libavformat's muxer name; empty: chosen by the output's name
  LibavOptions options;  // the muxer's own options
};

// What MEncoder would make of its command line, in libav's terms: the file to read, the file to
// write, its container and the encoder of each stream.
struct EncodeSettings {
  std::string source;
  std::string output;
  ContainerSettings container;
  VideoSettings video;
  AudioSettings audio;
};

// Gives the line its meaning. Throws OptionError for what MEncoder would refuse.
EncodeSettings EncodeSettingsFor(const MencoderLine& line);

}  // namespace zandrel::quorvex
