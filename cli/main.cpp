/*
 * Gathers the console streams, signal checks, tool data and core count of this process into one
 * environment, runs the convert command with it and returns its status.
 */
#include <iostream>

#include "console_platform.h"
#include "convert_command.h"
#include "sleep_inhibitor.h"
#include "tool_cores.h"

int main(int argc, char** argv) {
  zandrel::CatchStopSignals();
  zandrel::CatchPauseSignal();
  const auto sleepInhibitor = zandrel::SystemSleepInhibitor();
  // Filled by position, so the order must match the fields of `CommandEnvironment`. The inhibitor
  // is passed as a raw pointer, and its owner above outlives the run.
  const zandrel::CommandEnvironment env{
      zandrel::ProgramFolder(),
      zandrel::BuiltToolSignatures(),
      {std::cout, zandrel::PrepareLiveConsole(stdout), zandrel::ConsoleColumns(stdout)},
      {std::cerr, zandrel::PrepareLiveConsole(stderr), zandrel::ConsoleColumns(stderr)},
      zandrel::MachineCores(),
      zandrel::StopRequested,
      zandrel::OutputClosed,
      zandrel::PauseRequested,
      zandrel::StopUntilContinued,
      sleepInhibitor.get()};
  const int status = zandrel::RunConvertCommand(zandrel::CommandArguments(argc, argv), env);
  zandrel::StopsFinished();
  return status;
}
