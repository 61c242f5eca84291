#pragma once

#include <string>
#include <vector>

#include "mencoder_line.h"

namespace zandrel::quorvex {

// The arguments (after the program's name) of the one ffmpeg run that makes what MEncoder makes
// of the line: the same container, codecs, bitrates, rates and sizes. ffmpeg reports its
// progress as key=value lines on its standard output and its log on its standard error; it
// never reads its standard input. Throws OptionError for what MEncoder would refuse.
std::vector<std::string> FfmpegArguments(const MencoderLine& line);

}  // namespace zandrel::quorvex
