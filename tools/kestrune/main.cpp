// kestrune: the probe and transcoder. Takes an FFmpeg command line of old, brings it up to date
// and runs ffmpeg on it, so that what it prints is FFmpeg's own. Ends with ffmpeg's exit status,
// and after a failure leaves none of the files it was asked to write.

#include <string>
#include <vector>

#include "tool_cores.h"
#include "ffmpeg_child.h"
#include "file_paths.h"
#include "legacy_options.h"
#include "tool_arguments.h"

int main(int argc, char** argv) {
  using namespace zandrel;
  // Told to keep to fewer cores than the machine has, ffmpeg's threads keep to them too.
  const int cores = CoresAllowed();
  const kestrune::ModernLine line = kestrune::ModernFfmpegLine(
      tools::ToolArguments(argc, argv), cores < MachineCores() ? cores : 0);
  // A file that was there before and that ffmpeg may not overwrite is not ffmpeg's to leave.
  std::vector<std::string> ownOutputs;
  for (const std::string& output : line.outputs) {
    if (line.overwrite || !tools::PathExists(output)) ownOutputs.push_back(output);
  }
  const int status = tools::RelayFfmpeg(tools::FfmpegProgram(), line.arguments);
  if (status != 0) {
    for (const std::string& output : ownOutputs) tools::RemoveFile(output);
  }
  return status;
}
