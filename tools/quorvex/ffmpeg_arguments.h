#pragma once

#include <string>
#include <vector>

#include "encode_settings.h"

namespace zandrel::quorvex {

// The arguments (after the program's name) of the one run of the ffmpeg program that makes the
// same file as the settings: the benchmark and the tests measure quorvex against it. ffmpeg
// reports its progress as key=value lines on its standard output and its log on its standard
// error; it never reads its standard input.
std::vector<std::string> FfmpegArguments(const EncodeSettings& settings);

}  // namespace zandrel::quorvex
