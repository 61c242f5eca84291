#include <iostream>

#include "console_platform.h"
#include "convert_command.h"
#include "tool_cores.h"

int main(int argc, char** argv) {
  zandrel::CatchStopSignals();
  zandrel::CatchPauseSignal();
  const zandrel::CommandEnvironment env{
      zandrel::ProgramFolder(),
      zandrel::BuiltToolSignatures(),
      {std::cout, zandrel::PrepareLiveConsole(stdout), zandrel::ConsoleColumns(stdout)},
      {std::cerr, zandrel::PrepareLiveConsole(stderr), zandrel::ConsoleColumns(stderr)},
      zandrel::MachineCores(),
      zandrel::StopRequested,
      zandrel::OutputClosed,
      zandrel::PauseRequested,
      zandrel::StopUntilContinued};
  const int status = zandrel::RunConvertCommand(zandrel::CommandArguments(argc, argv), env);
  zandrel::StopsFinished();
  return status;
}
