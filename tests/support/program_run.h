#pragma once

#include <string>
#include <vector>

namespace zandrel::test {

struct ProgramRun {
  int exitCode = -1;   // 128 plus the signal when one ended it; -1 when it could not run
  std::string output;  // standard output and standard error together
};

// Runs argv[0] (a path, no search) with the arguments and no input, and waits for its end.
ProgramRun RunProgram(const std::vector<std::string>& argv);

}  // namespace zandrel::test
