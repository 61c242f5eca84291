/*
 * Carries a signal out of handler context into the event loop through a non-blocking socket pair.
 * The pair is kept at file level because a signal handler receives no context pointer. The
 * constructor opens it before installing the handler, and the destructor restores the default
 * actions before closing it, so the handler's descriptor is open while the handler is installed.
 */
#include "termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace zandrel {
namespace {

constexpr std::array<int, 3> kTerminationSignals{SIGTERM, SIGINT, SIGHUP};

// The socket pair: the handler writes to [0], the event loop reads [1].
int signalSockets[2] = {-1, -1};

extern "C" void WriteSignalNumber(int signalNumber) {
  // The write may change errno, which the interrupted code may be about to check.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  // Async-signal-safe; a full socket means the loop already has a number to read.
  [[maybe_unused]] const ssize_t written = write(signalSockets[0], &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
    throw std::runtime_error("Cannot make the socket pair for signals");
  }
  notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadArrived(); });
  struct sigaction action {};
  action.sa_handler = WriteSignalNumber;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signalNumber : kTerminationSignals) sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : kTerminationSignals) sigaction(signalNumber, &action, nullptr);
  close(signalSockets[0]);
  close(signalSockets[1]);
  signalSockets[0] = signalSockets[1] = -1;
}

void TerminationSignals::ReadArrived() {
  unsigned char byte = 0;
  // Reads until the socket is empty, or the notifier would fire again. Only the first number is
  // kept: SIGINT (2) followed by SIGTERM (15) leaves 2.
  while (read(signalSockets[1], &byte, 1) == 1) {
    if (received_ == 0) received_ = byte;
  }
  if (received_ != 0) emit Arrived(received_);
}

void TerminationSignals::EndAsReceived() const {
  if (received_ == 0) return;
  // The default action must be back before raise, or the handler would merely write to the socket
  // again.
  signal(received_, SIG_DFL);
  raise(received_);
}

}  // namespace zandrel
