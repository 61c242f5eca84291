#include "child_runner.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "console_text.h"
#include "posix_child_start.h"
#include "unique_fd.h"

namespace zandrel {

// The current child is left unreaped after it ends: as a zombie it keeps its pid and process
// group id, so the group can still be signalled safely until the runner reaps it.
struct ChildRunner::Impl {
  pid_t pid = 0;  // 0 until the first successful start
  bool reaped = true;
  bool terminated = false;          // ended by TerminateChild while it still ran
  std::optional<int> exit_status;   // set once the child is seen to have exited by itself
  bool ended = false;               // its end has been observed
  bool paused = false;              // stopped by PauseChild
  UniqueFd output;
  UniqueFd input;
  ConsoleTextDecoder decoder;

  // False when the child is reaped or the group could not be signalled.
  bool SignalGroupUnlessReaped(int signal) {
    if (pid <= 0 || reaped) return false;
    const bool sent = killpg(pid, signal) == 0;
    // Also the leader by pid, in case the tool moved itself out of its group.
    return kill(pid, signal) == 0 || sent;
  }

  // A stopped process dies of SIGKILL as a running one does.
  void KillGroupUnlessReaped() {
    SignalGroupUnlessReaped(SIGKILL);
    paused = false;
  }

  void Reap(bool wait_for_end) {
    if (pid <= 0 || reaped) return;
    int status = 0;
    pid_t result;
    do {
      result = waitpid(pid, &status, wait_for_end ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid) NoteEnd(WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status))
                                                 : std::nullopt);
    if (result == pid || (result < 0 && errno == ECHILD)) reaped = true;
  }

  // Remembers how the child ended, the first time its end is seen.
  void NoteEnd(std::optional<int> status) {
    if (ended) return;
    ended = true;
    exit_status = status;
  }

  void Release() {
    KillGroupUnlessReaped();
    Reap(true);
    output.Reset();
    input.Reset();
  }

  int BytesWaiting() const {
    int waiting = 0;
    if (!output.IsOpen() || ioctl(output.Get(), FIONREAD, &waiting) != 0) return 0;
    return waiting;
  }
};

ChildRunner::ChildRunner() : impl_(std::make_unique<Impl>()) {}

ChildRunner::~ChildRunner() { impl_->Release(); }

bool ChildRunner::StartChild(const ToolCommand& command) {
  impl_->Release();
  impl_->decoder.Reset();
  std::optional<posix::StartedChild> started =
      posix::StartChildProcess(command.Arguments(), command.Variables());
  if (!started) return false;
  impl_->pid = started->pid;
  impl_->reaped = false;
  impl_->terminated = false;
  impl_->ended = false;
  impl_->paused = false;
  impl_->exit_status.reset();
  impl_->output = std::move(started->output);
  impl_->input = std::move(started->input);
  return true;
}

bool ChildRunner::ChildStillActive() {
  if (impl_->pid <= 0 || impl_->reaped) return false;
  siginfo_t info{};
  if (waitid(P_PID, impl_->pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  if (info.si_pid == 0) return true;
  impl_->NoteEnd(info.si_code == CLD_EXITED ? std::optional<int>(info.si_status) : std::nullopt);
  return false;
}

bool ChildRunner::ChildHasEnded() { return impl_->pid > 0 && !ChildStillActive(); }

void ChildRunner::TerminateChild() {
  if (ChildStillActive()) impl_->terminated = true;
  impl_->KillGroupUnlessReaped();
  impl_->Reap(false);
}

void ChildRunner::EndChildAndWait() {
  if (ChildStillActive()) impl_->terminated = true;
  impl_->KillGroupUnlessReaped();
  impl_->Reap(true);
}

bool ChildRunner::PauseChild() {
  if (!ChildStillActive() || !impl_->SignalGroupUnlessReaped(SIGSTOP)) return false;
  impl_->paused = true;
  return true;
}

void ChildRunner::ResumeChild() {
  if (!impl_->paused) return;
  impl_->SignalGroupUnlessReaped(SIGCONT);
  impl_->paused = false;
}

std::optional<int> ChildRunner::ChildExitStatus() {
  if (ChildStillActive() || impl_->terminated) return std::nullopt;
  return impl_->exit_status;
}

bool ChildRunner::ChildOutputWaiting() { return impl_->BytesWaiting() > 0; }

std::string ChildRunner::ReadChildOutput() {
  std::string text;
  std::array<char, kReadChunkSize> chunk;
  while (impl_->BytesWaiting() > 0) {
    const ssize_t count = read(impl_->output.Get(), chunk.data(), chunk.size());
    if (count <= 0) break;
    std::string_view bytes(chunk.data(), static_cast<std::size_t>(count));
    bytes = bytes.substr(0, bytes.find('\0'));
    text += impl_->decoder.Decode(bytes);
    if (static_cast<std::size_t>(count) != chunk.size()) break;
  }
  return text;
}

}  // namespace zandrel
