#pragma once

#include <string>
#include <vector>

namespace zandrel::test {

struct ProgramRun {
  int exitCode = -1;   // 128 plus the signal when one ended it; -1 when it could not run
  std::string output;  // standard output and standard error together
};

// Runs argv[0] (a path, no search) with the arguments and no input, and waits for its end. Under
// Wine, where the Windows tests run, argv[0] is a program of the machine that hosts Wine.
ProgramRun RunProgram(const std::vector<std::string>& argv);

// The path as the programs that RunProgram runs name it: the path itself on POSIX; under Wine,
// the host's path of a Windows path.
std::string HostPath(const std::string& path);

}  // namespace zandrel::test
