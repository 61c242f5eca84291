/*
 * Spawns a program with both output streams on one pipe, reads that pipe to its end, then reaps
 * the child and turns its wait status into an exit code. Reading comes before waiting because a
 * child blocked on a full pipe would never end.
 */
#include "program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "unique_fd.h"

extern char** environ;

namespace zandrel::test {

ProgramRun RunProgram(const std::vector<std::string>& argv) {
  ProgramRun run;
  int fds[2];
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return run;
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);

  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 stay open across exec, while the pipe's original descriptors close
  // there because of O_CLOEXEC.
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDERR_FILENO);
  pid_t pid = -1;
  const int spawnError =
      posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading, or read would never report the end of
  // the output.
  writeEnd.Reset();
  if (spawnError != 0) return run;

  std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t count = read(readEnd.Get(), buffer.data(), buffer.size());
    if (count > 0) {
      run.output.append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  // A child killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
  return run;
}

std::string HostPath(const std::string& path) { return path; }

}  // namespace zandrel::test
