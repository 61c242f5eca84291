// Prints the arguments of the one ffmpeg run that makes the same file as quorvex does for an
// MEncoder command line, one a line, so that a benchmark can run ffmpeg in quorvex's place.
// Usage: ffmpeg_command MENCODER_ARGUMENTS...

#include <iostream>
#include <string>
#include <vector>

#include "encode_settings.h"
#include "ffmpeg_arguments.h"
#include "mencoder_line.h"
#include "option_error.h"

int main(int argc, char** argv) {
  using namespace zandrel::quorvex;
  try {
    const MencoderLine line = ParseMencoderLine(std::vector<std::string>(argv + 1, argv + argc));
    for (const std::string& argument : FfmpegArguments(EncodeSettingsFor(line))) {
      std::cout << argument << '\n';
    }
  } catch (const OptionError& error) {
    std::cerr << error.what() << '\n';
    return 2;
  }
  return 0;
}
