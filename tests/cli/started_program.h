#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zandrel::test {

// A program started in the background with no input, its standard output and standard error
// each kept in a file of the given folder.
class StartedProgram {
 public:
  StartedProgram(const std::vector<std::string>& argv, const std::string& folder);
  // Kills the program when it still runs.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  void Signal(int signal) const;
  // Waits for its end: its exit status, or 128 plus the signal that ended it.
  int Wait();
  std::string StandardOutput() const;
  std::string StandardError() const;

 private:
  std::string outPath_;
  std::string errPath_;
  pid_t pid_ = -1;
};

// The processes, of any parent, whose command line mentions the text.
std::vector<pid_t> ProcessesMentioning(const std::string& text);

}  // namespace zandrel::test
