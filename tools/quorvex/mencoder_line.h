#pragma once

#include <optional>
#include <string>
#include <vector>

#include "suboptions.h"

namespace zandrel::quorvex {

// An MEncoder command line as read, before any meaning is given to it. A repeated suboption
// option adds to the earlier lists; any other repeated option takes the last value.
struct MencoderLine {
  std::string source;                       // the first bare argument
  std::string output = "test.avi";          // -o, MEncoder's default name without it
  std::optional<std::string> outputFormat;  // -of
  std::vector<Suboption> lavfOptions;       // -lavfopts
  std::optional<std::string> videoEncoder;  // -ovc
  std::optional<std::string> audioEncoder;  // -oac
  std::vector<Suboption> lavcOptions;       // -lavcopts
  std::vector<Suboption> lameOptions;       // -lameopts
  std::vector<Suboption> xvidOptions;       // -xvidencopts
  std::vector<Suboption> x264Options;       // -x264encopts
  std::optional<std::string> sampleRate;    // -srate
  std::optional<std::string> outputFps;     // -ofps
  std::optional<std::string> fourcc;        // -ffourcc
  std::optional<std::string> videoFilters;  // -vf
  bool noSkip = false;                      // -noskip
  bool forceIndex = false;                  // -forceidx
};

// Reads the arguments that follow the program's name. Throws OptionError for an option it does
// not know, an option without its value, a second source or none.
MencoderLine ParseMencoderLine(const std::vector<std::string>& arguments);

}  // namespace zandrel::quorvex
