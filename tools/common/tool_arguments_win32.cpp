/*
 * Splits the process's wide command line itself and converts each argument to UTF-8, ignoring the
 * parameters.
 */
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "tool_arguments.h"
#include "wide_text.h"

namespace zandrel::tools {

std::vector<std::string> ToolArguments(int, char**) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  // The array and its strings are one block, freed by one call.
  LocalFree(wide);
  return arguments;
}

}  // namespace zandrel::tools
