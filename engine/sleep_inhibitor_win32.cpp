#include "sleep_inhibitor_win32.h"

namespace zandrel {

// Windows shows no reason for a thread's execution state.
void ExecutionStateInhibitor::Hold(const std::string& /*why*/) {
  setState_(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
}

void ExecutionStateInhibitor::Release() { setState_(ES_CONTINUOUS); }

std::unique_ptr<SleepInhibitor> SystemSleepInhibitor() {
  return std::make_unique<ExecutionStateInhibitor>();
}

}  // namespace zandrel
