#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "idle_core_watch.h"

namespace zandrel::tools {

// The machine's busy time from the kernel's counters of all cores (the first line of
// /proc/stat: user, nice, system, idle, iowait, irq, softirq, steal, in clock ticks); this
// process's from its CPU clock.
bool IdleCoreWatch::Take(Sample& sample) {
  std::ifstream stat("/proc/stat");
  std::string label;
  unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0,
                     steal = 0;
  if (!(stat >> label >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal) ||
      label != "cpu") {
    return false;
  }
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec own{};
  if (ticksPerSecond <= 0 || clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own) != 0) return false;
  sample.machineBusySeconds = static_cast<double>(user + nice + system + irq + softirq + steal) /
                              static_cast<double>(ticksPerSecond);
  sample.ownBusySeconds = static_cast<double>(own.tv_sec) + static_cast<double>(own.tv_nsec) / 1e9;
  sample.when = std::chrono::steady_clock::now();
  return true;
}

}  // namespace zandrel::tools
