#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "unique_fd.h"

namespace zandrel::posix {

// A freshly started tool: the leader of its own process group, not yet reaped.
struct StartedChild {
  pid_t pid = -1;
  UniqueFd output;  // read end of the pipe carrying the child's stdout and stderr
  UniqueFd input;   // write end of the child's stdin pipe; never written
};

// Forks and executes arguments[0] directly (no shell, no PATH search) with the arguments as
// argv, in this program's environment with the variables ("NAME=value") put in. Returns nothing,
// after reaping the failed child, when the program cannot be executed.
std::optional<StartedChild> StartChildProcess(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& variables = {});

}  // namespace zandrel::posix
