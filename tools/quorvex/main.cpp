// quorvex: the encoder. Takes MEncoder's command line and has one ffmpeg make what MEncoder
// would have made, printing MEncoder's status lines as it goes. Ends with 0 only for a complete
// file; after a failure it leaves no file.

#include <iostream>
#include <string>
#include <vector>

#include "audio_only.h"
#include "encode_console.h"
#include "ffmpeg_arguments.h"
#include "ffmpeg_child.h"
#include "file_paths.h"
#include "mencoder_line.h"
#include "option_error.h"
#include "source_streams.h"
#include "tool_arguments.h"

namespace {

using namespace zandrel;
using namespace zandrel::quorvex;

// MEncoder's words for a source without video, on a line of their own.
constexpr const char* kNoVideoMessage = "Video stream is mandatory!";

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
    line = ParseMencoderLine(tools::ToolArguments(argc, argv));
    ffmpegArguments = FfmpegArguments(line);
  } catch (const OptionError& error) {
    return Fail(error.what());
  }
  const bool audioOnlyAllowed = AllowsAudioOnly(line);

  EncodeConsole console(std::cout);
  SourceStreams source;
  const int status =
      tools::RunFfmpeg(tools::FfmpegProgram(), ffmpegArguments,
                       {.onLogLine =
                            [&](std::string_view l) {
                              source.AddLogLine(l);
                              console.LogLine(l);
                            },
                        .onProgressLine = [&](std::string_view l) { console.ProgressLine(l); },
                        // A video that cannot be made is not waited for.
                        .stopWanted = [&] { return source.LacksVideo() && !audioOnlyAllowed; }});
  const ProgressReport& done = console.LastReport();
  const bool complete =
      source.LacksVideo() ? audioOnlyAllowed && done.seconds > 0 : done.frames > 0;
  if (status == 0 && complete) return 0;

  // A failed encode leaves no file behind: the program takes any file for a success.
  tools::RemoveFile(line.output);
  if (source.LacksVideo() && !audioOnlyAllowed) return Fail(kNoVideoMessage);
  if (status != 0) return Fail("Exiting... (ffmpeg ended with " + std::to_string(status) + ")");
  return Fail(source.LacksVideo() ? "Exiting... (no audio was encoded)"
                                  : "Exiting... (no video frame was encoded)");
}
