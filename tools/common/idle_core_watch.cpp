#include "idle_core_watch.h"

#include "tool_cores.h"

namespace zandrel::tools {
namespace {

// Spreading needs this much of the machine left to the tool: its busiest stage on one core and
// a second encoder on most of another.
constexpr double kCoresForSpreading = 1.5;
// The kernel counts busy time in ticks of 10 ms or so: a shorter look tells too little.
constexpr double kShortestLookSeconds = 0.2;

}  // namespace

IdleCoreWatch::IdleCoreWatch() : cores_(CoresAllowed()), known_(Take(last_)) {}

bool IdleCoreWatch::AnotherCoreIsIdle() {
  if (cores_ < 2) return false;
  Sample now;
  if (!known_ || !Take(now)) return true;  // no word from the system: the cores are ours
  const double wall = std::chrono::duration<double>(now.when - last_.when).count();
  if (wall < kShortestLookSeconds) return lastAnswer_;
  const double othersBusy = ((now.machineBusySeconds - last_.machineBusySeconds) -
                             (now.ownBusySeconds - last_.ownBusySeconds)) /
                            wall;
  last_ = now;
  lastAnswer_ = MachineCores() - othersBusy >= kCoresForSpreading;
  return lastAnswer_;
}

}  // namespace zandrel::tools
