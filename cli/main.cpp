#include <algorithm>
#include <iostream>
#include <thread>

#include "console_platform.h"
#include "convert_command.h"

int main(int argc, char** argv) {
  zandrel::CatchStopSignals();
  const zandrel::CommandEnvironment env{
      zandrel::ProgramFolder(),
      zandrel::BuiltToolSignatures(),
      {std::cout, zandrel::PrepareLiveConsole(stdout), zandrel::ConsoleColumns(stdout)},
      {std::cerr, zandrel::PrepareLiveConsole(stderr), zandrel::ConsoleColumns(stderr)},
      static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
      zandrel::StopRequested};
  return zandrel::RunConvertCommand(zandrel::CommandArguments(argc, argv), env);
}
