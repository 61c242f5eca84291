// quorvex: the encoder. Takes MEncoder's command line and makes what MEncoder would have made,
// in its own process on FFmpeg's libraries, printing MEncoder's status lines as it goes. Ends
// with 0 only for a complete file; after a failure it leaves no file.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "audio_only.h"
#include "encode_failure.h"
#include "encode_pipeline.h"
#include "encode_settings.h"
#include "file_paths.h"
#include "libav.h"
#include "mencoder_line.h"
#include "option_error.h"
#include "status_console.h"
#include "tool_arguments.h"

namespace {

using namespace zandrel::quorvex;
namespace tools = zandrel::tools;

int Fail(const std::string& message) {
  std::cout << std::flush;
  std::cerr << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  MencoderLine line;
  EncodeSettings settings;
  try {
    line = ParseMencoderLine(tools::ToolArguments(argc, argv));
    settings = EncodeSettingsFor(line);
  } catch (const OptionError& error) {
    return Fail(error.what());
  }

  // libav's warnings and errors go to the standard error, as the ffmpeg program's do.
  av_log_set_level(AV_LOG_WARNING);
  StatusConsole console(std::cout);
  std::string reason;
  try {
    const EncodeOutcome outcome =
        RunEncode(settings, !AllowsAudioOnly(line),
                  [&console](const ProgressReport& report, double sourceSeconds) {
                    console.Report(report, sourceSeconds);
                  });
    if (outcome.hasVideo ? outcome.videoFrames > 0 : outcome.seconds > 0) return 0;
    reason = outcome.hasVideo ? "no video frame was encoded" : "no audio was encoded";
  } catch (const EncodeFailure& failure) {
    console.EndLine();
    if (*failure.what() != '\0') Fail(failure.what());
    reason = failure.Reason();
  } catch (const std::exception& failure) {
    console.EndLine();
    reason = failure.what();
  }
  // A failed encode leaves no file behind: the program takes any file for a success.
  tools::RemoveFile(settings.output);
  return Fail("Exiting... (" + reason + ")");
}
