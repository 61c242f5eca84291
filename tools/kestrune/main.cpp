// kestrune: the probe and transcoder. Takes an FFmpeg command line of old, brings it up to date
// and runs ffmpeg on it, so that what it prints is FFmpeg's own. Ends with ffmpeg's exit status,
// and after a failure leaves none of the files it was asked to write. A line that only reads a
// file ("-i FILE") it carries out itself, on the same libraries and with the same text: starting
// the ffmpeg program, with every library it links, costs more than the reading. Only such a line
// loads those libraries here, and a transcode that must know its input first (MPEG-1 video, a
// PSP file); any other transcode leaves their loading to ffmpeg.

#include <string>
#include <vector>

#include "ffmpeg_child.h"
#include "file_paths.h"
#include "input_facts_reader.h"
#include "input_probe.h"
#include "legacy_options.h"
#include "tool_arguments.h"
#include "tool_cores.h"

int main(int argc, char** argv) {
  using namespace zandrel;
  const std::vector<std::string> arguments = tools::ToolArguments(argc, argv);
  if (kestrune::IsProbeLine(arguments)) return kestrune::ProbeInput(arguments[1]);
  // Told to keep to fewer cores than the machine has, ffmpeg's threads keep to them too.
  const int cores = CoresAllowed();
  const kestrune::ModernLine line = kestrune::ModernFfmpegLine(
      arguments, cores < MachineCores() ? cores : 0, kestrune::ReadInputFacts);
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
