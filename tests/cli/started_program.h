#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zandrel::test {

// A program started in the background with no input, its standard output and standard error
// each kept in a file of the given folder, or its standard output read by the test from a pipe.
class StartedProgram {
 public:
  enum class Output { kFile, kPipe };

  StartedProgram(const std::vector<std::string>& argv, const std::string& folder,
                 Output output = Output::kFile);
  // Kills the program when it still runs.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int signal) const;
  // Waits for its end: its exit status, or 128 plus the signal that ended it.
  int Wait();
  std::string StandardOutput() const;
  std::string StandardError() const;
  // With Output::kPipe: waits for the next line the program writes (without its line end), and
  // closes the pipe, as a reader that goes away does.
  std::string ReadOutputLine();
  void CloseOutput();

 private:
  std::string outPath_;
  std::string errPath_;
  pid_t pid_ = -1;
  int outputPipe_ = -1;
};

// The processes, of any parent, whose command line mentions the text.
std::vector<pid_t> ProcessesMentioning(const std::string& text);

}  // namespace zandrel::test
