/*
 * Starts a program with posix_spawn, sends its streams to files or a pipe, and turns its end into
 * one status number. pid_ holds the child until Wait has collected it and is -1 afterwards, which
 * keeps Signal and the destructor from touching another process. ProcessesMentioning stands apart
 * and searches Linux's /proc.
 */
#include "started_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// POSIX leaves this declaration to the program. The child gets the whole environment as it stands
// at the spawn.
extern char** environ;

namespace zandrel::test {
namespace {

// Empty when the file cannot be read to its end: a process's /proc file throws from the read
// when the process ends meanwhile.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  try {
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

}  // namespace

StartedProgram::StartedProgram(const std::vector<std::string>& argv, const std::string& folder,
                               Output output)
    : outPath_(folder + "stdout"), errPath_(folder + "stderr") {
  int pipeEnds[2] = {-1, -1};
  // With O_CLOEXEC the child keeps neither original end, only the copy dup2 makes as its standard
  // output. Were it to hold the read end too, it would never notice that the reader has gone.
  if (output == Output::kPipe && pipe2(pipeEnds, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  // posix_spawn finds the end of the arguments by this null pointer. The others point into argv,
  // which has to stay unchanged until the call returns.
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output == Output::kPipe) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Returns the error number instead of setting errno. The first argument is used as a path, with
  // no search through PATH.
  const int error = posix_spawn(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the test held the write end, reading would not see the end of the output after the
  // program had gone.
  if (output == Output::kPipe) close(pipeEnds[1]);
  outputPipe_ = pipeEnds[0];
  if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
}

StartedProgram::~StartedProgram() {
  CloseOutput();
  // Nothing is left to kill after Wait. Passing -1 to kill would signal every process the user may
  // signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Collects the killed child, which would otherwise remain as a zombie.
  Wait();
}

void StartedProgram::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

int StartedProgram::Wait() {
  int status = 0;
  // A signal to the test itself can interrupt waitpid; the wait then simply starts again.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A program ended by SIGKILL, for example, gives 128 + 9 = 137, as a shell would report it.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Reads one byte at a time, so nothing after the line end is taken from the pipe. Gives an empty
// string when the output has ended.
std::string StartedProgram::ReadOutputLine() {
  std::string line;
  char c = 0;
  while (read(outputPipe_, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

void StartedProgram::CloseOutput() {
  if (outputPipe_ >= 0) close(outputPipe_);
  // Makes a second call harmless, such as the destructor's after a test has closed the pipe.
  outputPipe_ = -1;
}

std::string StartedProgram::StandardOutput() const { return ReadWholeFile(outPath_); }
std::string StartedProgram::StandardError() const { return ReadWholeFile(errPath_); }

std::vector<pid_t> ProcessesMentioning(const std::string& text) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only entries made wholly of digits are processes; this also keeps names such as self away
    // from stol.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // The arguments are separated by NUL bytes; a process gone meanwhile reads as empty.
    if (ReadWholeFile(entry.path().string() + "/cmdline").find(text) != std::string::npos) {
      found.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return found;
}

}  // namespace zandrel::test
