/*
 * Puts the core count, as decimal text, into this process's environment, replacing any earlier
 * value.
 */
#include <cstdlib>
#include <string>

#include "tool_cores.h"

namespace zandrel {

void AllowToolCores(int cores) { setenv(kToolCoresVariable, std::to_string(cores).c_str(), 1); }

}  // namespace zandrel
