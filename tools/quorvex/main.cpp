// quorvex: the encoder. Takes MEncoder's command line and has one ffmpeg make what MEncoder
// would have made, printing MEncoder's status lines as it goes.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "encode_console.h"
#include "ffmpeg_arguments.h"
#include "ffmpeg_process.h"
#include "mencoder_line.h"
#include "option_error.h"

namespace {

using namespace zandrel::quorvex;

int Fail(const std::string& message) {
  std::cout << std::flush;
  std::cerr << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  MencoderLine line;
  std::vector<std::string> ffmpegArguments;
  try {
    line = ParseMencoderLine(std::vector<std::string>(argv + 1, argv + argc));
    ffmpegArguments = FfmpegArguments(EncodeSettingsFor(line));
  } catch (const OptionError& error) {
    return Fail(error.what());
  }

  EncodeConsole console(std::cout);
  const int status = RunFfmpeg(
      ZANDREL_FFMPEG, ffmpegArguments, [&console](std::string_view l) { console.LogLine(l); },
      [&console](std::string_view l) { console.ProgressLine(l); });
  if (status == 0 && console.FramesEncoded() > 0) return 0;

  // A failed encode leaves no file behind: the program takes any file for a success.
  unlink(line.output.c_str());
  if (status != 0) return Fail("Exiting... (ffmpeg ended with " + std::to_string(status) + ")");
  return Fail("Exiting... (no video frame was encoded)");
}
