#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "child_streams.h"
#include "ffmpeg_child.h"
#include "unique_fd.h"

namespace zandrel::tools {
namespace {

constexpr int kSignalExitBase = 128;
constexpr std::size_t kReadSize = 65536;

// Runs between fork and exec: async-signal-safe calls only. No setpgid: the child stays in the
// group that the program made for this tool.
[[noreturn]] void ExecuteChild(char* const* argv, pid_t parent, int outputFd, int errorFd,
                               const std::string& failureText) {
  // The child dies with the tool; the tool may have died before the signal was armed.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(kCannotStartFfmpeg);
  if (dup2(outputFd, STDOUT_FILENO) < 0 || dup2(errorFd, STDERR_FILENO) < 0) {
    _exit(kCannotStartFfmpeg);
  }
  execv(argv[0], argv);
  [[maybe_unused]] const ssize_t ignored =
      write(STDERR_FILENO, failureText.data(), failureText.size());
  _exit(kCannotStartFfmpeg);
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kCannotStartFfmpeg;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
  return kCannotStartFfmpeg;
}

// Hands over what both pipes carry as it comes, until the child has closed both.
void ForwardStreams(pid_t pid, const std::array<UniqueFd, 2>& pipes, ChildStreamSink& sink) {
  std::array<pollfd, 2> fds{
      {{pipes[kChildOutput].Get(), POLLIN, 0}, {pipes[kChildError].Get(), POLLIN, 0}}};
  std::array<char, kReadSize> buffer;
  int open = 2;
  while (open > 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      kill(pid, SIGKILL);  // nothing reads its pipes any more
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const auto stream = static_cast<ChildStream>(i);
      const ssize_t count = read(fds[i].fd, buffer.data(), buffer.size());
      if (count > 0) {
        sink.Add(stream, {buffer.data(), static_cast<std::size_t>(count)});
      } else if (count == 0 || errno != EINTR) {
        sink.End(stream);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

std::string FfmpegProgram() { return ZANDREL_FFMPEG; }

int RunChild(const std::string& program, const std::vector<std::string>& arguments,
             ChildStreamSink& sink) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string failureText = "Cannot run " + program + "\n";

  Pipe output;
  Pipe error;
  if (!OpenPipe(output) || !OpenPipe(error)) return kCannotStartFfmpeg;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    ExecuteChild(argv.data(), parent, output.write_end.Get(), error.write_end.Get(), failureText);
  }
  output.write_end.Reset();
  error.write_end.Reset();
  if (pid < 0) return kCannotStartFfmpeg;
  ForwardStreams(pid, {std::move(output.read_end), std::move(error.read_end)}, sink);
  return WaitForExit(pid);
}

void WriteToOwnStream(ChildStream stream, std::string_view bytes) {
  const int fd = stream == kChildOutput ? STDOUT_FILENO : STDERR_FILENO;
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nobody reads any more; the tool goes on to its end
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace zandrel::tools
