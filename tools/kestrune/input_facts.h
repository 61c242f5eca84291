#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zandrel::kestrune {

// A frame rate as a fraction, num/den frames per second.
struct FrameRate {
  int num = 0;
  int den = 1;
};

// What the rewriting of a line may need to know of its input, read as ffmpeg reads it.
struct InputFacts {
  std::optional<FrameRate> videoRate;  // of the first video stream, as ffmpeg guesses it
  bool hasAudio = false;
  double seconds = 0;  // the input's length; 0 when unknown
};

// Reads the input at the path; empty when it cannot be read.
using InputReader = std::function<std::optional<InputFacts>(const std::string& path)>;

}  // namespace zandrel::kestrune
