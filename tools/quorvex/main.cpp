// quorvex: the encoder. Takes MEncoder's command line and makes what MEncoder would have made,
// in its own process on FFmpeg's libraries, printing MEncoder's status lines as it goes. Ends
// with 0 only for a complete file; after a failure it leaves no file.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "audio_only.h"
#include "encode_failure.h"
#include "encode_pipeline.h"
#include "encode_settings.h"
#include "libav.h"
#include "mencoder_line.h"
#include "option_error.h"
#include "status_console.h"

namespace {

using namespace zandrel::quorvex;

int Fail(const std::string& message) {
  std::cout << std::flush;
  std::cerr << message << '\n';
  return 1;
}

// Removes the file at the path (UTF-8), if there is one.
void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(std::u8string(path.begin(), path.end())), ignored);
}

}  // namespace

int main(int argc, char** argv) {
  MencoderLine line;
  EncodeSettings settings;
  try {
    line = ParseMencoderLine(std::vector<std::string>(argv + 1, argv + argc));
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
  RemoveFile(settings.output);
  return Fail("Exiting... (" + reason + ")");
}
