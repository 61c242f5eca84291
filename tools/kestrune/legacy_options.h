#pragma once

#include <string>
#include <vector>

namespace zandrel::kestrune {

// The ffmpeg arguments for a command line written for the FFmpeg of old: "-acodec libfaac"
// becomes the native "aac" encoder, a bare "-b N" or "-ab N" below 1000 means kbit/s as it used
// to, "-b" and "-ab" get their stream specifiers, and "-nostdin" goes in front because nobody
// ever writes to the tool's standard input. Everything else passes unchanged.
std::vector<std::string> ModernFfmpegArguments(const std::vector<std::string>& arguments);

}  // namespace zandrel::kestrune
