/*
 * Runs ffmpeg as a child process and passes on what it writes, line by line, while it runs.
 * RunFfmpeg makes two pipes and forks; the child puts their write ends on its standard output and
 * error, and the parent reads both through one poll loop. Only when both pipes have ended does the
 * parent collect the exit status.
 */
#include "ffmpeg_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "unique_fd.h"

namespace zandrel::quorvex {
namespace {

constexpr int kCannotStart = 127;
constexpr int kSignalExitBase = 128;
constexpr std::size_t kReadSize = 65536;

// Cuts a byte stream into lines at "\n" and "\r"; empty lines are dropped.
class LineSplitter {
 public:
  explicit LineSplitter(const LineHandler& onLine) : onLine_(onLine) {}

  // A line may be spread over several reads, so its start waits in pending_: "fra" and then
  // "me=1\n" give one call with "frame=1". For "\r\n" the "\n" finds nothing pending and adds no
  // line.
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      if (c == '\n' || c == '\r') {
        Flush();
      } else {
        pending_ += c;
      }
    }
  }

  void Flush() {
    if (!pending_.empty()) onLine_(pending_);
    pending_.clear();
  }

 private:
  // Held by reference, so the handler must outlive the splitter.
  const LineHandler& onLine_;
  std::string pending_;
};

// Runs between fork and exec: async-signal-safe calls only. No setpgid: ffmpeg stays in the
// group that the program made for this tool.
[[noreturn]] void ExecuteFfmpeg(char* const* argv, pid_t parent, int progressFd, int logFd,
                                const std::string& failureText) {
  // ffmpeg dies with quorvex; quorvex may have died before the signal was armed.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(kCannotStart);
  if (dup2(progressFd, STDOUT_FILENO) < 0 || dup2(logFd, STDERR_FILENO) < 0) _exit(kCannotStart);
  execv(argv[0], argv);
  // Reached only when execv fails. Standard error is the log pipe by now, so the text arrives at
  // the parent's onLogLine; it was built before the fork because allocating memory is not
  // async-signal-safe.
  [[maybe_unused]] const ssize_t ignored =
      write(STDERR_FILENO, failureText.data(), failureText.size());
  _exit(kCannotStart);
}

// Hands over the lines of both pipes as they come, until ffmpeg has closed both.
void ForwardLines(const UniqueFd& progress, const UniqueFd& log, const LineHandler& onProgressLine,
                  const LineHandler& onLogLine) {
  std::array<LineSplitter, 2> splitters{LineSplitter(onProgressLine), LineSplitter(onLogLine)};
  std::array<pollfd, 2> fds{{{progress.Get(), POLLIN, 0}, {log.Get(), POLLIN, 0}}};
  std::array<char, kReadSize> buffer;
  int open = 2;
  while (open > 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A closed pipe's descriptor is set to -1, which poll skips. Any other event, a hang-up
      // included, leads to a read, so bytes still in the pipe are taken before its end is seen.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = read(fds[i].fd, buffer.data(), buffer.size());
      if (count > 0) {
        splitters[i].Add({buffer.data(), static_cast<std::size_t>(count)});
      } else if (count == 0 || errno != EINTR) {
        // The last line may lack its line end and would otherwise be lost.
        splitters[i].Flush();
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kCannotStart;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // An ffmpeg ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
  return kCannotStart;
}

}  // namespace

int RunFfmpeg(const std::string& program, const std::vector<std::string>& arguments,
              const LineHandler& onLogLine, const LineHandler& onProgressLine) {
  // The pointers borrow from program and arguments, which outlive the exec; execv needs the
  // closing null.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string failureText = "Cannot run " + program + "\n";

  Pipe progress;
  Pipe log;
  if (!OpenPipe(progress) || !OpenPipe(log)) return kCannotStart;
  // Taken before the fork, so the child can tell whether its parent is still this process.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    ExecuteFfmpeg(argv.data(), parent, progress.write_end.Get(), log.write_end.Get(), failureText);
  }
  // The parent's own write ends must be closed before reading: while one is open, its pipe never
  // reports an end and ForwardLines would not return.
  progress.write_end.Reset();
  log.write_end.Reset();
  if (pid < 0) return kCannotStart;
  // Reading comes before waiting, since ffmpeg would block on a full pipe and never exit.
  ForwardLines(progress.read_end, log.read_end, onProgressLine, onLogLine);
  return WaitForExit(pid);
}

}  // namespace zandrel::quorvex
