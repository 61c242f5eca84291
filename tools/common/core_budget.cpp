#include "core_budget.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tool_cores.h"

namespace zandrel::tools {
namespace {

// Spreading needs this much of the machine left to the tool: its busiest stage on one core and
// a second encoder on most of another.
constexpr double kCoresForSpreading = 1.5;

}  // namespace

int MachineCores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int CoresAllowed() {
  const int cores = MachineCores();
  const char* text = std::getenv(kToolCoresVariable);
  if (!text) return cores;
  int allowed = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, allowed);
  if (error != std::errc() || stop != end || allowed < 1) return cores;
  return std::min(cores, allowed);
}

IdleCoreWatch::IdleCoreWatch() : cores_(CoresAllowed()), known_(Take(last_)) {}

bool IdleCoreWatch::AnotherCoreIsIdle() {
  if (cores_ < 2) return false;
  Sample now;
  if (!known_ || !Take(now)) return true;  // no word from the system: the cores are ours
  const double wall = std::chrono::duration<double>(now.when - last_.when).count();
  if (wall <= 0) return true;
  const double othersBusy = ((now.machineBusySeconds - last_.machineBusySeconds) -
                             (now.ownBusySeconds - last_.ownBusySeconds)) /
                            wall;
  last_ = now;
  return MachineCores() - othersBusy >= kCoresForSpreading;
}

}  // namespace zandrel::tools
