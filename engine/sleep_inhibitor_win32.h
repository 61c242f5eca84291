#pragma once

#include <windows.h>

#include "sleep_inhibitor.h"

namespace zandrel {

// The thread's execution state: the system is required while held (the display is not), and
// only continuous again after. The call is given, so that a test can record it.
class ExecutionStateInhibitor : public SleepInhibitor {
 public:
  using SetState = EXECUTION_STATE(WINAPI*)(EXECUTION_STATE);
  explicit ExecutionStateInhibitor(SetState setState = SetThreadExecutionState)
      : setState_(setState) {}

  void Hold(const std::string& why) override;
  void Release() override;

 private:
  SetState setState_;
};

}  // namespace zandrel
