// Prints the arguments that the program gives the encoder for a format, one a line, so that a
// benchmark can hand the very same options to another encoder. BITRATE (kb/s) is the one that the
// program reads from the source's probe; without it, the format's default.
// Usage: encoder_command FORMAT SOURCE TARGET [BITRATE]

#include <iostream>
#include <string>

#include "command_lines.h"
#include "job_fields.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: encoder_command FORMAT SOURCE TARGET [BITRATE]\n";
    return 2;
  }
  zandrel::JobFields job;
  job.FStep = zandrel::stEncode;
  job.FSourceFile = argv[2];
  job.FOutputFile = argv[3];
  job.FTempFile = argv[3];
  if (argc == 5) job.FBitrate = argv[4];
  const zandrel::ToolCommand command = zandrel::BuildStepCommand(job, zandrel::kOutputFormats.at(std::stoul(argv[1])), "");
  const auto& arguments = command.Arguments();
  for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
    std::cout << *argument << '\n';
  }
  return 0;
}
