#include <windows.h>

#include "idle_core_watch.h"

namespace zandrel::tools {
namespace {

double Seconds(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<double>(value.QuadPart) / 1e7;  // in 100 ns units
}

}  // namespace

// The machine's busy time from the system's times of all cores (its kernel time includes the
// idle time); this process's from its own times.
bool IdleCoreWatch::Take(Sample& sample) {
  FILETIME idle, kernel, user, created, exited, ownKernel, ownUser;
  if (!GetSystemTimes(&idle, &kernel, &user) ||
      !GetProcessTimes(GetCurrentProcess(), &created, &exited, &ownKernel, &ownUser)) {
    return false;
  }
  sample.machineBusySeconds = Seconds(kernel) + Seconds(user) - Seconds(idle);
  sample.ownBusySeconds = Seconds(ownKernel) + Seconds(ownUser);
  sample.when = std::chrono::steady_clock::now();
  return true;
}

}  // namespace zandrel::tools
