#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "console_platform.h"

namespace zandrel {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t pauseSignal = 0;

extern "C" void NoteStopSignal(int signal) { stopSignal = signal; }
extern "C" void NotePauseSignal(int) { pauseSignal = 1; }

}  // namespace

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  return program.parent_path().string() + "/";
}

std::vector<std::string> CommandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool PrepareLiveConsole(std::FILE* stream) {
  if (!isatty(fileno(stream))) return false;
  const char* terminal = std::getenv("TERM");
  return terminal != nullptr && std::string(terminal) != "dumb";
}

std::size_t ConsoleColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // The stop ends the tools and deletes their files; should that hang, a second signal ends it.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);  // the terminal closed
  // A reader that goes away must not end the program in the middle of stopping its tools.
  signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return stopSignal != 0; }

void CatchPauseSignal() {
  struct sigaction action {};
  action.sa_handler = NotePauseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

bool PauseRequested() { return pauseSignal != 0; }

void StopUntilContinued() {
  pauseSignal = 0;
  // SIGSTOP, not SIGTSTP: it stops this program whatever its process group, and returns once a
  // SIGCONT has continued it.
  raise(SIGSTOP);
}

void StopsFinished() {}

bool OutputClosed() {
  // A pipe whose reading end is closed reports an error to poll without being written to.
  std::array<pollfd, 2> streams{{{STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}}};
  if (poll(streams.data(), streams.size(), 0) <= 0) return false;
  return std::any_of(streams.begin(), streams.end(),
                     [](const pollfd& stream) { return (stream.revents & POLLERR) != 0; });
}

}  // namespace zandrel
