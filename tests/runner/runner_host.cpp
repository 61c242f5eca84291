// Plays the program in tests of how tools end with it: starts the program named by its one
// argument with the runner, says "started" on stdout, and waits until it is killed.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cstdio>

#include "child_runner.h"
#include "tool_command.h"
#include "wide_text.h"

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) return 2;
  zandrel::ToolCommand command;
  command.AddPath(zandrel::Utf8FromWide(arguments[1]));
  LocalFree(arguments);

  zandrel::ChildRunner runner;
  if (!runner.StartChild(command)) return 1;
  std::fputs("started\n", stdout);
  std::fflush(stdout);
  Sleep(INFINITE);
}
