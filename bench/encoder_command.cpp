// Prints the arguments that the program gives the encoder for a format, one a line, so that a
// benchmark can hand the very same options to another encoder.
// Usage: encoder_command FORMAT SOURCE TARGET

#include <iostream>
#include <string>

#include "command_lines.h"
#include "job_fields.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: encoder_command FORMAT SOURCE TARGET\n";
    return 2;
  }
  zandrel::JobFields job;
  job.FStep = zandrel::stEncode;
  job.FSourceFile = argv[2];
  job.FOutputFile = argv[3];
  job.FTempFile = argv[3];
  const zandrel::ToolCommand command = zandrel::BuildStepCommand(job, std::stoi(argv[1]), "");
  const auto& arguments = command.Arguments();
  for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
    std::cout << *argument << '\n';
  }
  return 0;
}
