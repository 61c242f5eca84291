// Prints the arguments of the ffmpeg run that makes a two-step format's output from the
// intermediate file, as kestrune hands them to ffmpeg, one a line, so that a benchmark can run
// ffmpeg in kestrune's place.
// Usage: transcode_command FORMAT INTERMEDIATE OUTPUT [BITRATE]

#include <iostream>
#include <string>
#include <vector>

#include "command_lines.h"
#include "job_fields.h"
#include "legacy_options.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: transcode_command FORMAT INTERMEDIATE OUTPUT [BITRATE]\n";
    return 2;
  }
  zandrel::JobFields job;
  job.FStep = zandrel::stTranscode;
  job.FTempFile = argv[2];
  job.FOutputFile = argv[3];
  if (argc == 5) job.FBitrate = argv[4];
  const zandrel::ToolCommand command = zandrel::BuildStepCommand(job, zandrel::kOutputFormats.at(std::stoul(argv[1])), "");
  const std::vector<std::string> line(command.Arguments().begin() + 1, command.Arguments().end());
  for (const std::string& argument : zandrel::kestrune::ModernFfmpegLine(line).arguments) {
    std::cout << argument << '\n';
  }
  return 0;
}
