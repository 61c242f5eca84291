#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "ffmpeg_child.h"
#include "line_splitter.h"
#include "unique_fd.h"

namespace zandrel::tools {
namespace {

constexpr int kSignalExitBase = 128;
constexpr std::size_t kReadSize = 65536;

// Where the child's standard output and standard error go; -1 keeps the tool's own.
struct ChildOutput {
  int progressFd = -1;
  int logFd = -1;
};

// Runs between fork and exec: async-signal-safe calls only. No setpgid: ffmpeg stays in the
// group that the program made for this tool.
[[noreturn]] void ExecuteFfmpeg(char* const* argv, pid_t parent, ChildOutput output,
                                const std::string& failureText) {
  // ffmpeg dies with the tool; the tool may have died before the signal was armed.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(kCannotStartFfmpeg);
  if ((output.progressFd >= 0 && dup2(output.progressFd, STDOUT_FILENO) < 0) ||
      (output.logFd >= 0 && dup2(output.logFd, STDERR_FILENO) < 0)) {
    _exit(kCannotStartFfmpeg);
  }
  execv(argv[0], argv);
  [[maybe_unused]] const ssize_t ignored =
      write(STDERR_FILENO, failureText.data(), failureText.size());
  _exit(kCannotStartFfmpeg);
}

// The started child's pid; nothing when fork failed.
std::optional<pid_t> StartFfmpeg(const std::string& program,
                                 const std::vector<std::string>& arguments, ChildOutput output) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string failureText = "Cannot run " + program + "\n";
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) ExecuteFfmpeg(argv.data(), parent, output, failureText);
  if (pid < 0) return std::nullopt;
  return pid;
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

// Hands over the lines of both pipes as they come, until ffmpeg has closed both; kills ffmpeg
// once the listener wants it stopped, and reads on to the end.
void ForwardLines(pid_t pid, const UniqueFd& progress, const UniqueFd& log,
                  const FfmpegListener& listener) {
  std::array<LineSplitter, 2> splitters{LineSplitter(listener.onProgressLine),
                                        LineSplitter(listener.onLogLine)};
  std::array<pollfd, 2> fds{{{progress.Get(), POLLIN, 0}, {log.Get(), POLLIN, 0}}};
  std::array<char, kReadSize> buffer;
  bool stopped = false;
  int open = 2;
  while (open > 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      kill(pid, SIGKILL);  // nothing reads its pipes any more
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = read(fds[i].fd, buffer.data(), buffer.size());
      if (count > 0) {
        splitters[i].Add({buffer.data(), static_cast<std::size_t>(count)});
      } else if (count == 0 || errno != EINTR) {
        splitters[i].Flush();
        fds[i].fd = -1;
        --open;
      }
    }
    if (!stopped && listener.stopWanted()) {
      // Not yet reaped, so the pid is still this child's.
      kill(pid, SIGKILL);
      stopped = true;
    }
  }
}

}  // namespace

std::string FfmpegProgram() { return ZANDREL_FFMPEG; }

int RunFfmpeg(const std::string& program, const std::vector<std::string>& arguments) {
  const std::optional<pid_t> pid = StartFfmpeg(program, arguments, {});
  return pid ? WaitForExit(*pid) : kCannotStartFfmpeg;
}

int RunFfmpeg(const std::string& program, const std::vector<std::string>& arguments,
              const FfmpegListener& listener) {
  Pipe progress;
  Pipe log;
  if (!OpenPipe(progress) || !OpenPipe(log)) return kCannotStartFfmpeg;
  const std::optional<pid_t> pid =
      StartFfmpeg(program, arguments, {progress.write_end.Get(), log.write_end.Get()});
  progress.write_end.Reset();
  log.write_end.Reset();
  if (!pid) return kCannotStartFfmpeg;
  ForwardLines(*pid, progress.read_end, log.read_end, listener);
  return WaitForExit(*pid);
}

}  // namespace zandrel::tools
