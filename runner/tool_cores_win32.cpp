/*
 * Sets the count as decimal text in this process's environment, which StartChildProcess hands on
 * by passing no block of its own.
 */
#include <windows.h>

#include <string>

#include "tool_cores.h"

namespace zandrel {

void AllowToolCores(int cores) {
  SetEnvironmentVariableA(kToolCoresVariable, std::to_string(cores).c_str());
}

}  // namespace zandrel
