/*
 * Runs a dbus-daemon and the listener as child processes and talks to the listener over two pipes.
 * The daemon comes first, because its printed address goes into the environment and to the
 * listener as an argument. Recorded calls are gathered only when asked for, by draining the pipe
 * without blocking and splitting it into lines.
 */
#include "private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "wait_until.h"

namespace zandrel::test {
namespace {

// Starts the program with its standard output (and input, when asked for) on pipes of ours;
// `quiet`: its standard error goes nowhere.
pid_t Start(const std::vector<std::string>& argv, int& output, int* input = nullptr,
            bool quiet = false) {
  int out[2];
  int in[2] = {-1, -1};
  // Close-on-exec keeps these ends out of other programs started later, where a stray copy would
  // hide the end of a stream. The copies made by dup2 do not carry the flag and survive the exec.
  if (pipe2(out, O_CLOEXEC) != 0 || (input != nullptr && pipe2(in, O_CLOEXEC) != 0)) {
    throw std::runtime_error("no pipe for " + argv[0]);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    if (input != nullptr) dup2(in[0], STDIN_FILENO);
    if (quiet) dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails; _exit skips the exit handlers and buffers copied from the
    // test process.
    _exit(127);
  }
  close(out[1]);
  output = out[0];
  if (input != nullptr) {
    close(in[0]);
    *input = in[1];
  }
  return pid;
}

// Reads what is there without waiting; false at the end of the stream.
bool ReadAvailable(int fd, std::string& into) {
  pollfd ready{fd, POLLIN, 0};
  // A closed pipe also counts as ready, and read then returns 0, which ends the loop.
  while (poll(&ready, 1, 0) == 1) {
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    into.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

void End(pid_t pid) {
  // A pid of -1 means never started, and kill would take it as every process it may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

PrivateBus::PrivateBus() {
  int daemonOutput = -1;
  // Quiet: as an ordinary user it cannot raise its descriptor limit, and says so.
  daemon_ = Start({"dbus-daemon", "--session", "--nofork", "--print-address"}, daemonOutput,
                  nullptr, true);
  std::string printed;
  const bool addressCame = WaitUntil(
      [&] {
        // The address may arrive in pieces, so text gathers until its line end is there.
        ReadAvailable(daemonOutput, printed);
        return printed.find('\n') != std::string::npos;
      },
      "dbus-daemon to print its address");
  close(daemonOutput);
  if (!addressCame) throw std::runtime_error("dbus-daemon gave no address");
  address_ = printed.substr(0, printed.find('\n'));
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);

  listener_ = Start({ZANDREL_DESKTOP_BUS_LISTENER, address_}, listenerOutput_, &listenerInput_);
  // Calls() also fills calls_, and a timeout short-circuits the test, so front() is never taken
  // from an empty list.
  if (!WaitUntil([&] { return !Calls().empty(); }, "the listener to own its names") ||
      calls_.front() != R"({"call":"ready"})") {
    throw std::runtime_error("the desktop bus listener did not start");
  }
  // Drops the ready line, so that tests see only calls made by programs.
  calls_.clear();
}

PrivateBus::~PrivateBus() {
  // Closing its input already tells the listener to quit; the daemon ends after it.
  if (listenerInput_ >= 0) close(listenerInput_);
  if (listenerOutput_ >= 0) close(listenerOutput_);
  End(listener_);
  End(daemon_);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

const std::vector<std::string>& PrivateBus::Calls() {
  ReadAvailable(listenerOutput_, unread_);
  // A line without its end stays in unread_ until a later call completes it.
  for (std::size_t end = unread_.find('\n'); end != std::string::npos; end = unread_.find('\n')) {
    calls_.push_back(unread_.substr(0, end));
    unread_.erase(0, end + 1);
  }
  return calls_;
}

void PrivateBus::InvokeAction(int notification, const std::string& action) const {
  // The listener splits at spaces and wants exactly three words, so the action must not contain
  // one.
  const std::string line = "action " + std::to_string(notification) + " " + action + "\n";
  if (write(listenerInput_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("the listener takes no more commands");
  }
}

}  // namespace zandrel::test
