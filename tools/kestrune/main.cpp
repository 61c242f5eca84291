// kestrune: the probe and transcoder. Takes an FFmpeg command line of old, brings it up to date
// and becomes ffmpeg, so that what it prints is FFmpeg's own.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "legacy_options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments =
      zandrel::kestrune::ModernFfmpegArguments(std::vector<std::string>(argv + 1, argv + argc));
  std::vector<char*> ffmpegArgv{const_cast<char*>(ZANDREL_FFMPEG)};
  for (const std::string& argument : arguments) {
    ffmpegArgv.push_back(const_cast<char*>(argument.c_str()));
  }
  ffmpegArgv.push_back(nullptr);
  execv(ZANDREL_FFMPEG, ffmpegArgv.data());
  std::fprintf(stderr, "Cannot run %s: %s\n", ZANDREL_FFMPEG, std::strerror(errno));
  return 127;
}
