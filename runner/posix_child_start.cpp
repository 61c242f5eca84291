#include "posix_child_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace zandrel::posix {
namespace {

// Highest descriptor the child marks close-on-exec by hand when close_range is unavailable.
constexpr int kMaxFallbackDescriptor = 65536;

int FallbackDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kMaxFallbackDescriptor;
  }
  return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kMaxFallbackDescriptor));
}

// Everything the forked child needs, prepared before the fork so that the child allocates nothing.
struct ChildSetup {
  char* const* argv;
  char* const* envp;
  pid_t parent;
  int stdin_fd;
  int output_fd;
  int error_report_fd;
  int fallback_descriptor_limit;
};

[[noreturn]] void ReportFailureAndExit(int error_report_fd) {
  const int error = errno;
  [[maybe_unused]] ssize_t ignored = write(error_report_fd, &error, sizeof error);
  _exit(127);
}

void MarkInheritedDescriptorsCloseOnExec(int fallback_limit) {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (int fd = 3; fd < fallback_limit; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Runs between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecuteInChild(const ChildSetup& setup) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    sigaction(signal_number, &default_action, nullptr);
  }

  setpgid(0, 0);
  // The death signal follows the thread that forked, so tools are started from the thread that
  // lives as long as the program.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ReportFailureAndExit(setup.error_report_fd);
  // The program may have died before the death signal was armed.
  if (getppid() != setup.parent) _exit(127);

  // Copies above 2 first, so that a pipe end that happens to be 0, 1 or 2 is not overwritten.
  const int stdin_copy = fcntl(setup.stdin_fd, F_DUPFD_CLOEXEC, 3);
  const int output_copy = fcntl(setup.output_fd, F_DUPFD_CLOEXEC, 3);
  if (stdin_copy < 0 || output_copy < 0 || dup2(stdin_copy, STDIN_FILENO) < 0 ||
      dup2(output_copy, STDOUT_FILENO) < 0 || dup2(output_copy, STDERR_FILENO) < 0) {
    ReportFailureAndExit(setup.error_report_fd);
  }
  MarkInheritedDescriptorsCloseOnExec(setup.fallback_descriptor_limit);

  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigprocmask(SIG_SETMASK, &no_signals, nullptr);
  execve(setup.argv[0], setup.argv, setup.envp);
  ReportFailureAndExit(setup.error_report_fd);
}

// Blocks until the child has executed the program (the report pipe closes on exec) or has
// reported why it could not. True when the program runs.
bool ExecSucceeded(const UniqueFd& error_report) {
  int child_error = 0;
  ssize_t count;
  do {
    count = read(error_report.Get(), &child_error, sizeof child_error);
  } while (count < 0 && errno == EINTR);
  return count == 0;
}

void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// This program's environment, a variable of the same name replaced.
std::vector<char*> EnvironmentWith(const std::vector<std::string>& variables) {
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view current(*entry);
    const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const auto& v) {
      const std::size_t name = v.find('=') + 1;
      return current.substr(0, name) == std::string_view(v).substr(0, name);
    });
    if (!replaced) envp.push_back(*entry);
  }
  for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  return envp;
}

}  // namespace

std::optional<StartedChild> StartChildProcess(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& variables) {
  if (arguments.empty()) return std::nullopt;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::vector<char*> envp = EnvironmentWith(variables);

  Pipe stdin_pipe;
  Pipe output_pipe;
  Pipe error_report_pipe;
  if (!OpenPipe(stdin_pipe) || !OpenPipe(output_pipe) || !OpenPipe(error_report_pipe)) {
    return std::nullopt;
  }
  const ChildSetup setup{argv.data(),
                         envp.data(),
                         getpid(),
                         stdin_pipe.read_end.Get(),
                         output_pipe.write_end.Get(),
                         error_report_pipe.write_end.Get(),
                         FallbackDescriptorLimit()};

  // No handler of this program may run in the child before its dispositions are reset.
  sigset_t all_signals;
  sigset_t previous_mask;
  sigfillset(&all_signals);
  pthread_sigmask(SIG_SETMASK, &all_signals, &previous_mask);
  const pid_t pid = fork();
  if (pid == 0) ExecuteInChild(setup);
  pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  if (pid < 0) return std::nullopt;

  setpgid(pid, pid);  // also done by the child; whichever runs first wins
  stdin_pipe.read_end.Reset();
  output_pipe.write_end.Reset();
  error_report_pipe.write_end.Reset();
  if (!ExecSucceeded(error_report_pipe.read_end)) {
    KillAndReap(pid);
    return std::nullopt;
  }
  return StartedChild{pid, std::move(output_pipe.read_end), std::move(stdin_pipe.write_end)};
}

}  // namespace zandrel::posix
