#pragma once

#include <map>
#include <string>

namespace zandrel::test {

// One stream of a file as its packets show it.
struct StreamLength {
  std::string type;    // "video" or "audio"
  double seconds = 0;  // from the first packet's time to the last one's end
  int packets = 0;
  std::string frameRate;  // video: "num/den"
  int channels = 0;       // audio
  int sampleRate = 0;     // audio
};

// The file's streams by their index, read with ffprobe; empty when ffprobe cannot read it.
std::map<int, StreamLength> StreamLengths(const std::string& path);

}  // namespace zandrel::test
